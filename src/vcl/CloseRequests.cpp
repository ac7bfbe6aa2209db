// SPDX-License-Identifier: GPL-3.0-or-later
#include "CloseRequests.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// The bit the server sets in an event's type when another client sent it, as a window manager
// sends WM_DELETE_WINDOW.
constexpr uint8_t SentEventBit = 0x80;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
      nullptr);
  if (reply == nullptr) return XCB_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

}  // namespace

TCloseRequestsKept::TCloseRequestsKept() {
  const auto* x11 =
      qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  // Offscreen, Qt answers for X11 too, without a connection.
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return;
  protocols_ = Atom(connection, "WM_PROTOCOLS");
  deleteWindow_ = Atom(connection, "WM_DELETE_WINDOW");
  if (protocols_ == XCB_NONE) return;
  QCoreApplication::instance()->installNativeEventFilter(this);
}

TCloseRequestsKept::~TCloseRequestsKept() {
  if (protocols_ != XCB_NONE) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool TCloseRequestsKept::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & static_cast<uint8_t>(~SentEventBit)) != XCB_CLIENT_MESSAGE) {
    return false;
  }
  const auto* request = static_cast<const xcb_client_message_event_t*>(message);
  if (request->format == 32 && request->type == protocols_ &&
      request->data.data32[0] == deleteWindow_) {
    asked_.append(request->window);
  }
  return false;  // Qt goes on: it closes a window no box blocks, and drops the others' requests
}

void TCloseRequestsKept::Honour(const QWindow* box) {
  const QList<WId> asked = std::exchange(asked_, {});
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    if (window == box || !window->isVisible() || !asked.contains(window->winId())) continue;
    window->close();
  }
}
