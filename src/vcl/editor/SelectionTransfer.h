// SPDX-License-Identifier: GPL-3.0-or-later
// Reading another X11 program's clipboard or PRIMARY selection through a connection of our own,
// so that a transfer of hundreds of megabytes can run on a worker thread while the window goes on
// answering through Qt's connection. Touches no widget. Internal to the layer.
#pragma once

#include <chrono>
#include <optional>
#include <string>

enum class TSelection { Clipboard, Primary };

// How long the owner may leave a request, or the next piece of a transfer, unanswered: Qt waits
// as long for its own.
constexpr std::chrono::milliseconds SelectionAnswerTimeout{5000};

// The bytes of selection as its owner on the X display named by DISPLAY gives them: as
// UTF8_STRING, or as STRING (Latin-1, then turned into UTF-8) when the owner offers no UTF-8;
// the INCR protocol is followed for large transfers. Blocks until the transfer ends. Nothing
// when nobody owns the selection or its owner offers no text, as an empty clipboard pastes
// nothing. Raises Exception, with the reason for the user, when the display cannot be reached
// or the owner leaves a request or a piece unanswered for answerTimeout; std::bad_alloc when the
// bytes do not fit in memory.
std::optional<std::string> ReadSelection(
    TSelection selection, std::chrono::milliseconds answerTimeout = SelectionAnswerTimeout);
