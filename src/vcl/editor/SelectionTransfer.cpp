// SPDX-License-Identifier: GPL-3.0-or-later
#include "SelectionTransfer.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vcl/Exception.h"

namespace {

// A reply or an event of xcb's, freed with free().
template <class T>
using XcbPtr = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
XcbPtr<T> Owned(T* pointer) {
  return XcbPtr<T>(pointer, &std::free);
}

// Words asked for at a time when a property is read: 4 MB, a few requests for a transfer the
// owner puts in one property, and little waste for a small one.
constexpr uint32_t PropertyWords = 1u << 20;

[[noreturn]] void Fail(std::u16string_view why) {
  std::u16string message = u"The clipboard could not be read: ";
  message += why;
  message += u" Nothing was pasted.";
  throw Exception(UnicodeString(message));
}

// A connection of our own to the display, and a small window of ours whose property the owner
// writes the selection into.
class Requestor {
 public:
  Requestor() : connection_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(connection_) != 0) {
      xcb_disconnect(connection_);
      Fail(u"the X display cannot be reached.");
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    window_ = xcb_generate_id(connection_);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, XCB_CW_EVENT_MASK, &events);
    property_ = Atom("HEAPSORT_DEMO_PASTE");
  }
  ~Requestor() { xcb_disconnect(connection_); }  // takes the window with it
  Requestor(const Requestor&) = delete;
  Requestor& operator=(const Requestor&) = delete;

  xcb_atom_t Atom(const char* name) {
    const auto reply = Owned(xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    if (!reply) Fail(u"the X display stopped answering.");
    return reply->atom;
  }

  // Asks the owner of selection for it as target; the type it was written as, or XCB_NONE
  // when the owner refused.
  xcb_atom_t Convert(xcb_atom_t selection, xcb_atom_t target, std::chrono::milliseconds timeout) {
    xcb_delete_property(connection_, window_, property_);
    xcb_convert_selection(connection_, window_, selection, target, property_, XCB_CURRENT_TIME);
    xcb_flush(connection_);
    for (;;) {
      const auto event = NextEvent(timeout);
      if ((event->response_type & 0x7F) != XCB_SELECTION_NOTIFY) continue;
      const auto* notice = reinterpret_cast<const xcb_selection_notify_event_t*>(event.get());
      if (notice->requestor != window_ || notice->selection != selection) continue;
      if (notice->property == XCB_NONE) return XCB_NONE;
      return PropertyType();
    }
  }

  // Appends the property's value to bytes and deletes the property; the bytes it held.
  std::size_t TakeProperty(std::string& bytes) {
    std::size_t taken = 0;
    for (uint32_t offset = 0;;) {
      const auto reply = Owned(
          xcb_get_property_reply(connection_,
                                 xcb_get_property(connection_, 0, window_, property_,
                                                  XCB_GET_PROPERTY_TYPE_ANY, offset, PropertyWords),
                                 nullptr));
      if (!reply) Fail(u"the X display stopped answering.");
      const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply.get()));
      bytes.append(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
      taken += length;
      offset += PropertyWords;
      if (reply->bytes_after == 0) break;
    }
    xcb_delete_property(connection_, window_, property_);
    xcb_flush(connection_);
    return taken;
  }

  // Waits for the owner to write the next piece of an INCR transfer into the property.
  void AwaitNextPiece(std::chrono::milliseconds timeout) {
    for (;;) {
      const auto event = NextEvent(timeout);
      if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) continue;
      const auto* notice = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
      if (notice->window == window_ && notice->atom == property_ &&
          notice->state == XCB_PROPERTY_NEW_VALUE) {
        return;
      }
    }
  }

  xcb_atom_t PropertyType() {
    const auto reply = Owned(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
        nullptr));
    if (!reply) Fail(u"the X display stopped answering.");
    return reply->type;
  }

 private:
  // The next event, waiting at most timeout for it.
  XcbPtr<xcb_generic_event_t> NextEvent(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      if (auto event = Owned(xcb_poll_for_event(connection_))) return event;
      if (xcb_connection_has_error(connection_) != 0) Fail(u"the X display stopped answering.");
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        Fail(u"the program that holds it did not answer in time.");
      }
      pollfd wait{xcb_get_file_descriptor(connection_), POLLIN, 0};
      poll(&wait, 1, static_cast<int>(left.count()));
    }
  }

  xcb_connection_t* connection_;
  xcb_window_t window_ = 0;
  xcb_atom_t property_ = XCB_NONE;
};

// Latin-1 bytes as UTF-8.
std::string Latin1AsUtf8(std::string_view latin1) {
  std::string utf8;
  utf8.reserve(latin1.size());
  for (const char byte : latin1) {
    const auto unit = static_cast<unsigned char>(byte);
    if (unit < 0x80) {
      utf8 += byte;
    } else {
      utf8 += static_cast<char>(0xC0 | (unit >> 6));
      utf8 += static_cast<char>(0x80 | (unit & 0x3F));
    }
  }
  return utf8;
}

}  // namespace

std::optional<std::string> ReadSelection(TSelection selection,
                                         std::chrono::milliseconds answerTimeout) {
  Requestor requestor;
  const xcb_atom_t selectionAtom = selection == TSelection::Clipboard
                                       ? requestor.Atom("CLIPBOARD")
                                       : xcb_atom_t{XCB_ATOM_PRIMARY};
  const xcb_atom_t incr = requestor.Atom("INCR");
  bool utf8 = true;
  xcb_atom_t type = requestor.Convert(selectionAtom, requestor.Atom("UTF8_STRING"), answerTimeout);
  if (type == XCB_NONE) {
    utf8 = false;
    type = requestor.Convert(selectionAtom, XCB_ATOM_STRING, answerTimeout);
  }
  if (type == XCB_NONE) return std::nullopt;  // no owner, or no text
  std::string bytes;
  if (type != incr) {
    requestor.TakeProperty(bytes);
  } else {
    std::string size;              // the owner's lower bound of the size, which we do not rely on
    requestor.TakeProperty(size);  // the deletion asks for the first piece
    do {
      requestor.AwaitNextPiece(answerTimeout);
    } while (requestor.TakeProperty(bytes) > 0);
  }
  return utf8 ? bytes : Latin1AsUtf8(bytes);
}
