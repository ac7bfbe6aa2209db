// SPDX-License-Identifier: GPL-3.0-or-later
// Roots of the object model: TObject, and TComponent, which owns the components created on it.
#pragma once

#include <memory>
#include <vector>

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

// A component destroys the components it owns when it is destroyed (or earlier, through
// DestroyComponents), newest first. A component destroyed by other means (deleted directly, or
// unwound from a constructor that threw) leaves its owner's list first, so the owner never
// destroys it twice.
class TComponent : public TObject {
 public:
  // Registers the new component with owner, which then owns it; a null owner leaves it unowned.
  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }

 protected:
  void DestroyComponents();

 private:
  // Gives up ownership of component without destroying it.
  void RemoveComponent(TComponent* component);

  TComponent* owner_;
  std::vector<std::unique_ptr<TComponent>> components_;
};
