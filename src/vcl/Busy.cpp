// SPDX-License-Identifier: GPL-3.0-or-later
#include "Busy.h"

#include "Memo.h"
#include "vcl/editor/PlainTextEditor.h"

TBusy::TBusy(TCustomMemo& memo) noexcept : TBusy(*memo.editor_) {}

TBusy::TBusy(TPlainTextEditor& editor) noexcept : editor_(editor), wasBusy_(editor.Busy()) {
  editor_.SetBusy(true);
}

TBusy::~TBusy() {
  editor_.SetBusy(wasBusy_);  // raises nothing: the look may stay, never the read-only flag
}
