// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh main window per test, shown offscreen, with handler exceptions recorded instead of
// shown in a box.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "app/HeapSortM.h"
#include "vcl/Application.h"

// Builds the form, points Form2 at it and collects in reports_ what Application's exception
// callback receives. A test fills an editor through SetLines, presses buttons with Click, then
// compares the lines and panel texts read back from the controls. A derived fixture that overrides
// SetUp has to call this one before touching form_, which is null until then.
class WindowFixture : public testing::Test {
 protected:
  struct Report {
    TObject* sender;
    UnicodeString message;
  };

  void SetUp() override {
    form_ = std::make_unique<TForm2>(nullptr);
    Form2 = form_.get();
    Application->SetOnException([this](TObject* sender, const Exception& error) {
      reports_.push_back({sender, error.Message()});
    });
    form_->Show();
  }

  void TearDown() override {
    // The callback captures this fixture, so it is removed before the fixture goes away; Form2 is
    // cleared before the form it points to is destroyed.
    Application->SetOnException({});
    Form2 = nullptr;
    form_.reset();
  }

  static void Click(TButton* button) { QTest::mouseClick(button->Widget(), Qt::LeftButton); }

  static std::vector<std::u16string> LinesOf(const TStrings* lines) {
    std::vector<std::u16string> result;
    for (int i = 0; i < lines->Count(); ++i) result.emplace_back(lines->Strings(i).View());
    return result;
  }
  std::vector<std::u16string> MemoLines() const { return LinesOf(form_->Memo1->Lines()); }
  std::vector<std::u16string> RichEditLines() const { return LinesOf(form_->RichEdit1->Lines()); }

  static void SetLines(TStrings* lines, const std::vector<std::u16string>& values) {
    // The lines are joined in a list first, so the target gets them in one SetText call.
    TStringList list;
    for (const auto& value : values) list.Add(UnicodeString(value));
    lines->SetText(list.Text());
  }

  // The editor's whole text as the user sees it.
  static QString PlainText(const TCustomMemo* editor) { return editor->Text().ToQString(); }

  UnicodeString PanelText(int index) const {
    return form_->StatusBar1->Panels()->Items(index)->Text();
  }

  std::unique_ptr<TForm2> form_;
  std::vector<Report> reports_;
};
