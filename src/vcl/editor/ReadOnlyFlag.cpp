// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReadOnlyFlag.h"

#include <Qsci/qsciscintillabase.h>

#include "vcl/Exception.h"

void TReadOnlyFlag::SetBusy(bool busy) noexcept {
  busy_ = busy;
  Apply();
}

void TReadOnlyFlag::SetRefusing(bool refusing) noexcept {
  refusing_ = refusing;
  Apply();
}

void TReadOnlyFlag::RaiseBusy() {
  throw Exception(u"The text cannot be changed while a command works on it.");
}

void TReadOnlyFlag::Apply() const noexcept {
  // A refusal holds through the layer's own writes: they are what it refuses then.
  const bool readOnly = refusing_ || pauses_ > 0 || (busy_ && lifts_ == 0);
  editor_.SendScintilla(QsciScintillaBase::SCI_SETREADONLY, static_cast<unsigned long>(readOnly));
}
