// SPDX-License-Identifier: GPL-3.0-or-later
// Another program's clipboard or PRIMARY selection on Wayland, read through wl-paste (Debian's
// wl-clipboard), whose output comes through a pipe of ours. A compositor takes a transfer only
// through the newest offer it made for a clipboard, and to a program with two data devices, Qt's
// and ours, it makes Qt's last (Weston, wlroots): ours cannot read, and Qt's reads on the GUI
// thread. wl-paste asks for either as a program of its own. Touches no widget. Internal to the
// layer.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "TransferRules.h"

// Whether wl-paste is there to read with.
bool CanReadThroughWlPaste();

// The bytes of selection (Wayland's PRIMARY for TSelection::Primary) as type, as wl-paste
// writes them, gathered by the transfer's rules (ReadTransferPipe): nothing when cancel was
// requested, which ends wl-paste. Raises TTransferError when the source stays silent for silence
// (wl-paste is ended then), the text is empty, or wl-paste cannot be started or fails. Blocks its
// thread until the transfer ends.
std::optional<std::string> ReadThroughWlPaste(TSelection selection, std::string_view type,
                                              const TTransferCancel& cancel,
                                              std::chrono::milliseconds silence);

// Another program's selection in the best of the text types wl-paste lists for it (BestTextType),
// read as ReadThroughWlPaste reads it: for a reader with no offer of its own to choose from.
// Nothing when nothing is offered or cancel was requested. Raises TTransferError as
// ReadThroughWlPaste does, and when no type offered is text.
std::optional<std::string> ReadBestTextThroughWlPaste(TSelection selection,
                                                      const TTransferCancel& cancel,
                                                      std::chrono::milliseconds silence);
