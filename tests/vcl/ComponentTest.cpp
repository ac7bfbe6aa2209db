// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "vcl/Application.h"
#include "vcl/Button.h"
#include "vcl/Exception.h"
#include "vcl/Form.h"

namespace {

// Counts its destructions, to show that an owner destroys each component exactly once.
struct Counted : TComponent {
  Counted(TComponent* owner, int& destroyed) : TComponent(owner), destroyed_(destroyed) {}
  ~Counted() override { ++destroyed_; }
  int& destroyed_;
};

// Raises once its base is built and registered with its owner.
struct ThrowsAfterRegistering : TComponent {
  explicit ThrowsAfterRegistering(TComponent* owner) : TComponent(owner) {
    throw Exception(u"construction failed");
  }
};

TEST(Component, LeavesItsOwnerWhenDestroyedByOtherMeans) {
  int destroyed = 0;
  {
    TComponent owner(nullptr);
    auto* kept = new Counted(&owner, destroyed);
    auto* deleted = new Counted(&owner, destroyed);
    new Counted(kept, destroyed);  // owned in turn by kept
    EXPECT_EQ(owner.ComponentCount(), 2);

    delete deleted;
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(owner.ComponentCount(), 1);

    EXPECT_THROW(ThrowsAfterRegistering{&owner}, Exception);
    EXPECT_THROW(new ThrowsAfterRegistering(&owner), Exception);
    EXPECT_EQ(owner.ComponentCount(), 1);
  }
  EXPECT_EQ(destroyed, 3) << "the owner destroyed the rest once each";
}

// A form whose constructor fails after it has built some of its controls.
struct FailingForm : TForm {
  explicit FailingForm(TComponent* owner) : TForm(owner) {
    new TButton(this);  // owned by the form
    throw Exception(u"no window");
  }
};

TEST(Component, AFormThatFailsToBuildLeavesNothingBehindInTheApplication) {
  const int before = Application->ComponentCount();
  FailingForm* reference = nullptr;
  EXPECT_THROW(Application->CreateForm(&reference), Exception);
  EXPECT_EQ(reference, nullptr);
  EXPECT_EQ(Application->ComponentCount(), before);
}

}  // namespace
