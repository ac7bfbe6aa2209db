// SPDX-License-Identifier: GPL-3.0-or-later
// Reading another X11 program's clipboard or PRIMARY selection through a connection of our own,
// so that a transfer of hundreds of megabytes can run on a worker thread while the window goes on
// answering through Qt's connection. Touches no widget. Internal to the layer.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "TransferRules.h"

// What a paste of an X11 selection may be given besides the selection's name.
struct TSelectionRead {
  // How long the owner may stay silent: from the request, and from each piece on.
  std::chrono::milliseconds silenceLimit = DefaultTransferSilence;
  // The top-level window the paste is made in: Esc pressed in it gives up the transfer. 0: none.
  std::uint32_t escapeWindow = 0;
};

// The bytes of selection as its owner on the X display named by DISPLAY gives them, by the
// transfer's rules (TransferRules.h): asked for as UTF8_STRING, then text/plain;charset=utf-8,
// then STRING (Latin-1, turned into UTF-8); the INCR protocol followed for large transfers. Blocks
// until the transfer ends. Nothing when nobody owns the selection, its owner offers none of these
// targets (as an empty clipboard pastes nothing) or cancel was requested (by Esc too). Raises
// Exception, with the sentence for the user, when the transfer brings no text: the display cannot
// be reached, the owner stays silent past the limit, offers an empty text or no text, breaks the
// protocol or goes away, or the text does not fit in memory.
std::optional<std::string> ReadSelection(TSelection selection, TTransferCancel& cancel,
                                         const TSelectionRead& how = {});
