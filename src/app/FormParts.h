// SPDX-License-Identifier: GPL-3.0-or-later
// The form's controls, made from their descriptions (FormDescription.h): placed, anchored,
// captioned and described to assistive technology, each owned by the form.
#pragma once

#include "app/FormDescription.h"
#include "vcl/Button.h"
#include "vcl/Form.h"
#include "vcl/StatusBar.h"

void Place(TControl* control, const form2::Bounds& bounds);
void Describe(TControl* control, const form2::Accessibility& accessibility);

TButton* CreateButton(TForm* form, const form2::ButtonDescription& description,
                      TButton::TNotifyEvent onClick);
TStatusBar* CreateStatusBar(TForm* form, const form2::StatusBarDescription& description);

// A memo or rich edit holding the description's lines, with nothing to undo.
template <class Editor>
Editor* CreateEditor(TForm* form, const form2::EditDescription& description) {
  auto* editor = new Editor(form);  // owned by the form
  Place(editor, description.bounds);
  editor->SetAnchors(description.anchors);
  editor->SetTabOrder(description.tabOrder);
  Describe(editor, description.accessibility);
  editor->SetWordWrap(false);
  editor->Lines()->SetText(description.lines);
  editor->ClearUndo();  // the starting text is not an edit to undo
  return editor;
}
