#include "Classes.h"

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_ != nullptr) owner_->components_.emplace_back(this);
}

TComponent::~TComponent() {
  DestroyComponents();
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    std::unique_ptr<TComponent> newest = std::move(components_.back());
    components_.pop_back();
    newest->owner_ = nullptr;
  }
}
