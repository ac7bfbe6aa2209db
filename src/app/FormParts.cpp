// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FormParts.h"

#include <cstddef>
#include <utility>

void Place(TControl* control, const form2::Bounds& bounds) {
  control->SetBounds(bounds.left, bounds.top, bounds.width, bounds.height);
}

// A null name is skipped, as for the three buttons, while the description is passed on unchecked.
void Describe(TControl* control, const form2::Accessibility& accessibility) {
  if (accessibility.name != nullptr) control->SetAccessibleName(accessibility.name);
  control->SetAccessibleDescription(accessibility.description);
}

TButton* CreateButton(TForm* form, const form2::ButtonDescription& description,
                      TButton::TNotifyEvent onClick) {
  auto* button = new TButton(form);  // owned by the form
  Place(button, description.bounds);
  button->SetAnchors(description.anchors);
  button->SetCaption(description.caption);
  button->SetTabOrder(description.tabOrder);
  Describe(button, description.accessibility);
  // The handler arrives by value, so it can be moved into the button rather than copied.
  button->SetOnClick(std::move(onClick));
  return button;
}

TStatusBar* CreateStatusBar(TForm* form, const form2::StatusBarDescription& description) {
  auto* bar = new TStatusBar(form);  // owned by the form
  Place(bar, description.bounds);
  Describe(bar, description.accessibility);
  // The order of adding fixes each panel's index, which the sort commands rely on: 0 shows lines,
  // 1 time, 2 progress. The loop is bounded by the widths alone, so the names array must be at
  // least as long; both hold three entries.
  for (std::size_t k = 0; k < description.panelWidths.size(); ++k) {
    bar->Panels()->Add(description.panelWidths[k])->SetAccessibleName(description.panelNames[k]);
  }
  return bar;
}
