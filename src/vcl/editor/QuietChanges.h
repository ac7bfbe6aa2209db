// SPDX-License-Identifier: GPL-3.0-or-later
// How much Scintilla tells of each change. Internal to the layer.
#pragma once

#include <Qsci/qsciscintillabase.h>

#include <QAccessible>

// Scintilla tells of every change with its text, and QScintilla turns that text into a QString
// for assistive technology whether one listens or not: for a paste of a million lines, two
// strings of 50 MB and about half its time. While none listens and this lives, changes are told
// only by the notices before them, which the edit guard watches. The mask found is put back, so
// an event handled in the middle of a long edit (between the slices of a paste) leaves it quiet.
class TQuietChanges {
 public:
  explicit TQuietChanges(const QsciScintillaBase& editor)
      : editor_(editor), found_(editor.SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK)) {
    if (!QAccessible::isActive()) {
      editor_.SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK,
                            static_cast<unsigned long>(QsciScintillaBase::SC_MOD_BEFOREINSERT |
                                                       QsciScintillaBase::SC_MOD_BEFOREDELETE));
    }
  }
  ~TQuietChanges() {
    editor_.SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK,
                          static_cast<unsigned long>(found_));
  }
  TQuietChanges(const TQuietChanges&) = delete;
  TQuietChanges& operator=(const TQuietChanges&) = delete;

 private:
  const QsciScintillaBase& editor_;
  long found_;
};
