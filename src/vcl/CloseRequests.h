// SPDX-License-Identifier: GPL-3.0-or-later
// Requests to close a window that come while a modal box is up. Qt drops them, as the box blocks
// the window; one made during a long step (a paste, a sort's write-back), which Qt holds with user
// input until the step ends, reaches the window just then, inside the box that reports the step's
// failure. Kept here, they are honoured once the box is gone. Internal to the layer.
#pragma once

#include <QtGui/qwindowdefs.h>

#include <QAbstractNativeEventFilter>
#include <QList>
#include <cstdint>

class QWindow;

// Keeps the window system's requests to close a window for as long as it lives. On X11 a request
// is the window manager's WM_DELETE_WINDOW; elsewhere none is kept.
class TCloseRequestsKept final : public QAbstractNativeEventFilter {
 public:
  TCloseRequestsKept();
  ~TCloseRequestsKept() override;
  TCloseRequestsKept(const TCloseRequestsKept&) = delete;
  TCloseRequestsKept& operator=(const TCloseRequestsKept&) = delete;

  // Closes, as the window system asked, each window a request was kept for, but box (which Qt
  // closed itself). Call it once box is gone.
  void Honour(const QWindow* box);

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  std::uint32_t protocols_ = 0;     // WM_PROTOCOLS; 0 when not on X11
  std::uint32_t deleteWindow_ = 0;  // WM_DELETE_WINDOW
  QList<WId> asked_;
};
