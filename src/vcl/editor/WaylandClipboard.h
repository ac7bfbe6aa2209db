// SPDX-License-Identifier: GPL-3.0-or-later
// The clipboard between the program and other Wayland programs, beside Qt's: a data device of the
// program's own on Qt's connection, on an event queue of its own that a thread of its own
// dispatches, so that a paste's bytes are read, and a copy's written, on worker threads while
// Qt's queue goes on serving the window. It lives as long as the connection: a device's events
// keep coming until the connection ends, and libwayland must have a proxy for each. Touches no
// widget. Internal to the layer.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "TransferRules.h"

struct wl_display;

class TWaylandClipboard {
 public:
  // Made on the GUI thread; raises Exception when the compositor offers no seat or clipboard.
  explicit TWaylandClipboard(wl_display* display);
  // Stops the dispatching thread and every writer, and destroys every proxy of ours.
  ~TWaylandClipboard();
  TWaylandClipboard(const TWaylandClipboard&) = delete;
  TWaylandClipboard& operator=(const TWaylandClipboard&) = delete;

  // The bytes of the clipboard as they stand once the compositor has told everything it sent
  // before the call: the program's own copy's when it holds the clipboard, shared rather than
  // copied, or else another program's in the best of its text types, read through a pipe by the
  // transfer's rules (the window must have had the keyboard focus, as the compositor tells the
  // clipboard only then). Blocks its thread until the transfer ends; call it beside the window.
  // Null when nothing is offered or cancel was requested. Raises TTransferError when no text
  // type is offered, the result is empty, the source stays silent for silence, or the connection
  // broke.
  std::shared_ptr<const std::string> Read(
      const TTransferCancel& cancel,
      std::chrono::milliseconds silence = DefaultTransferSilence) const;

  // Makes bytes the clipboard, as UTF-8 (UTF8_STRING, text/plain;charset=utf-8, and text/plain),
  // with the serial of the user's last key or click: each program that asks, and the
  // compositor's clipboard manager, gets them as they are, written by a worker of its own while
  // the window goes on answering. Call on the GUI thread; it waits for nobody.
  void Offer(std::shared_ptr<const std::string> bytes);

 private:
  class TDevice;
  std::unique_ptr<TDevice> device_;
};
