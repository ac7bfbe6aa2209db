// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelProgress.h"

#include "ProgressText.h"
#include "vcl/Application.h"
#include "vcl/StatusBar.h"

void ShowProgress(TStatusPanel* panel, int phase, int count, std::size_t i) {
  if (panel == nullptr) return;
  panel->SetText(ProgressText(phase, count, static_cast<int>(i)));
  // The text is set first, so that this pass can already paint it before the sort goes on.
  Application->ProcessMessages();
}
