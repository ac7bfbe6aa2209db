// SPDX-License-Identifier: GPL-3.0-or-later
// A window test run once for each command it names: its button and the editor it sorts.
#pragma once

#include <cstddef>

#include "window/WindowFixture.h"

struct CommandCase {
  const char* name;
  int button;  // 1 "Integer排序", 2 "Short排序", 3 "Strings排序"
  // Texts of this many bytes and more are read and written beside the window, in pieces of it;
  // 0 leaves the editor's own.
  std::size_t sliceBytes = 0;
};

// The three commands, each on its own editor's text: a table's rows for a test of every command.
inline constexpr CommandCase EveryCommand[] = {{"Integer", 1}, {"Short", 2}, {"Strings", 3}};

class CommandFixture : public WindowFixture, public testing::WithParamInterface<CommandCase> {
 protected:
  TButton* Button() const {
    return GetParam().button == 1   ? form_->Button1
           : GetParam().button == 2 ? form_->Button2
                                    : form_->Button3;
  }
  TCustomMemo* Editor() const {
    return GetParam().button == 3 ? static_cast<TCustomMemo*>(form_->RichEdit1)
                                  : static_cast<TCustomMemo*>(form_->Memo1);
  }
};
