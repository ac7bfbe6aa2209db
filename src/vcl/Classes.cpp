// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes.h"

#include <algorithm>

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_ != nullptr) owner_->components_.emplace_back(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (owner_ != nullptr) owner_->RemoveComponent(this);
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    std::unique_ptr<TComponent> newest = std::move(components_.back());
    components_.pop_back();
    newest->owner_ = nullptr;  // already off the list: its destructor must not look for itself
  }
}

void TComponent::RemoveComponent(TComponent* component) {
  const auto entry =
      std::find_if(components_.begin(), components_.end(),
                   [component](const auto& owned) { return owned.get() == component; });
  if (entry == components_.end()) return;
  (void)entry->release();  // the component is being destroyed by whoever called us
  components_.erase(entry);
}
