// SPDX-License-Identifier: GPL-3.0-or-later
// The demonstration window: numbers in a memo, text lines in a rich edit, a status bar and three
// sort commands.
#pragma once

#include "engine/Myheapsort.h"
#include "vcl/Button.h"
#include "vcl/Form.h"
#include "vcl/Memo.h"
#include "vcl/StatusBar.h"

class TForm2 : public TForm {
 public:
  // Builds the window from its form description and connects the three click handlers.
  explicit TForm2(TComponent* Owner);

  TButton* Button1;        // "Integer排序": the memo as 32-bit integers, ascending
  TButton* Button2;        // "Short排序": the memo as 16-bit integers, descending
  TButton* Button3;        // "Strings排序": the rich edit's lines by UTF-16 code units, ascending
  TStatusBar* StatusBar1;  // three panels; the third shows sort progress
  TMemo* Memo1;
  TRichEdit* RichEdit1;

  void Button1Click(TObject* Sender);
  void Button2Click(TObject* Sender);
  void Button3Click(TObject* Sender);
};

// The one window, set by start-up.
extern TForm2* Form2;

// The commands' comparators: ascending 32-bit values, descending 16-bit values, ascending text.
// They are the engine's own, which it ranks by keys kept beside the indices.
constexpr THeapSortCompare IntCompare = AscendingCompareInt;
constexpr THeapSortCompare ShortCompare = DefaultCompareShort;
constexpr THeapSortStringsCompare StringsCompare = DefaultCompareStrings;

// Replace the lines of Form2's memo with the values, one line each, in array order.
void ShowInts(int* values, int count);
void ShowShorts(short* values, int count);
