// SPDX-License-Identifier: GPL-3.0-or-later
#include "SelectionTransfer.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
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

// The bit the server sets in an event's type when another client sent it (SendEvent), as owners
// send their SelectionNotify.
constexpr uint8_t SentEventBit = 0x80;

uint8_t EventType(const xcb_generic_event_t& event) {
  return event.response_type & static_cast<uint8_t>(~SentEventBit);
}

// Words asked for at a time when a property is read: 4 MB, a few requests for a transfer the
// owner puts in one property, and little waste for a small one.
constexpr uint32_t PropertyWords = 1u << 20;

constexpr uint32_t EscapeKeysym = 0xFF1B;

// A person gave up the transfer.
struct Cancelled {};

// A property as read, its value in the reply that holds it.
struct Property {
  xcb_atom_t type = XCB_NONE;  // XCB_NONE: the property is not there
  uint8_t format = 0;
  std::string bytes;
};

// A connection of our own to the display, and a small window of ours whose property the owner
// writes the selection into.
class Requestor {
 public:
  explicit Requestor(TSelection selection)
      : connection_(xcb_connect(nullptr, nullptr)), selection_(selection) {
    if (xcb_connection_has_error(connection_) != 0) {
      xcb_disconnect(connection_);
      throw TTransferError(Sentence(selection_, TTransferProblem::DisplayLost));
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    window_ = xcb_generate_id(connection_);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, XCB_CW_EVENT_MASK, &events);
    property_ = Atom("HEAPSORT_DEMO_PASTE");
  }
  ~Requestor() { xcb_disconnect(connection_); }  // takes the window and the grab with it
  Requestor(const Requestor&) = delete;
  Requestor& operator=(const Requestor&) = delete;

  xcb_connection_t* Connection() const { return connection_; }
  xcb_window_t Window() const { return window_; }
  xcb_atom_t PasteProperty() const { return property_; }

  xcb_atom_t Atom(const char* name) {
    const auto reply = Owned(xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    if (!reply) LostDisplay();
    names_[reply->atom] = name;
    return reply->atom;
  }

  // The name of atom, asked of the server once.
  const std::string& AtomName(xcb_atom_t atom) {
    auto known = names_.find(atom);
    if (known != names_.end()) return known->second;
    const auto reply =
        Owned(xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, atom), nullptr));
    std::string name;
    if (reply) {
      name.assign(xcb_get_atom_name_name(reply.get()),
                  static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get())));
    }
    return names_[atom] = std::move(name);
  }

  // The window that owns selection, XCB_NONE when nobody does; from here on its going away is
  // told as a DestroyNotify.
  xcb_window_t WatchOwner(xcb_atom_t selection) {
    const auto reply = Owned(xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, selection), nullptr));
    if (!reply) LostDisplay();
    if (reply->owner != XCB_NONE) {
      // Should the owner be gone already, the error is an event that is passed over.
      const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
      xcb_change_window_attributes(connection_, reply->owner, XCB_CW_EVENT_MASK, &events);
    }
    return reply->owner;
  }

  // Esc pressed in window comes to this connection rather than to the window's, for as long as
  // the connection lasts. When another program holds that key already, Esc goes on to it.
  void GrabEscape(xcb_window_t window) {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const auto count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    const auto mapping = Owned(xcb_get_keyboard_mapping_reply(
        connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, count), nullptr));
    if (!mapping) return;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perKeycode = mapping->keysyms_per_keycode;
    const int all = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
    for (int k = 0; k < all; ++k) {
      if (keysyms[k] != EscapeKeysym) continue;
      escape_ = static_cast<xcb_keycode_t>(setup->min_keycode + k / perKeycode);
      break;
    }
    if (escape_ == 0) return;
    Owned(xcb_request_check(connection_,
                            xcb_grab_key_checked(connection_, 0, window, XCB_MOD_MASK_ANY, escape_,
                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
  }
  bool IsEscape(const xcb_generic_event_t& event) const {
    return escape_ != 0 && EventType(event) == XCB_KEY_PRESS &&
           reinterpret_cast<const xcb_key_press_event_t&>(event).detail == escape_;
  }

  // Asks the owner of selection for it as target, into the paste property.
  void Request(xcb_atom_t selection, xcb_atom_t target) {
    xcb_delete_property(connection_, window_, property_);
    xcb_convert_selection(connection_, window_, selection, target, property_, XCB_CURRENT_TIME);
    xcb_flush(connection_);
  }

  // The paste property as it stands, deleted when it was there: deleting it asks an INCR owner
  // for the next piece.
  Property TakeProperty() {
    Property property;
    for (uint32_t offset = 0;;) {
      const auto reply = Owned(
          xcb_get_property_reply(connection_,
                                 xcb_get_property(connection_, 0, window_, property_,
                                                  XCB_GET_PROPERTY_TYPE_ANY, offset, PropertyWords),
                                 nullptr));
      if (!reply) LostDisplay();
      if (reply->type == XCB_NONE) return property;
      property.type = reply->type;
      property.format = reply->format;
      const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply.get()));
      try {
        property.bytes.append(static_cast<const char*>(xcb_get_property_value(reply.get())),
                              length);
      } catch (const std::bad_alloc&) {
        const std::size_t whole = property.bytes.size() + length + reply->bytes_after;
        throw TTransferError(Sentence(selection_, TTransferProblem::OutOfMemory, {}, whole));
      }
      offset += PropertyWords;
      if (reply->bytes_after == 0) break;
    }
    xcb_delete_property(connection_, window_, property_);
    xcb_flush(connection_);
    return property;
  }

  // The next event; the wait ends with Cancelled when a person gives up and with TTransferError
  // when the owner has been silent past deadline.
  XcbPtr<xcb_generic_event_t> NextEvent(const TSilenceDeadline& deadline, TTransferCancel& cancel) {
    for (;;) {
      if (auto event = Owned(xcb_poll_for_event(connection_))) {
        if (!IsEscape(*event)) return event;
        cancel.Cancel();
      }
      if (xcb_connection_has_error(connection_) != 0) LostDisplay();
      switch (AfterWaiting(deadline, cancel)) {
        case TWaitVerdict::Cancelled:
          throw Cancelled{};
        case TWaitVerdict::Silent:
          throw TTransferError(
              Sentence(selection_, TTransferProblem::NoAnswer, {}, 0, deadline.Limit()));
        case TWaitVerdict::WaitOn:
          break;
      }
      pollfd wait{xcb_get_file_descriptor(connection_), POLLIN, 0};
      poll(&wait, 1, static_cast<int>(std::min(deadline.Left(), CancelSeenWithin).count()));
    }
  }

 private:
  [[noreturn]] void LostDisplay() const {
    throw TTransferError(Sentence(selection_, TTransferProblem::DisplayLost));
  }

  xcb_connection_t* connection_;
  TSelection selection_;
  xcb_window_t window_ = 0;
  xcb_atom_t property_ = XCB_NONE;
  xcb_keycode_t escape_ = 0;
  std::map<xcb_atom_t, std::string> names_;
};

// One paste's transfer from the owner of an X11 selection into the paste property, by the rules.
class Transfer {
 public:
  Transfer(TSelection selection, TTransferCancel& cancel, const TSelectionRead& how)
      : requestor_(selection),
        selection_(selection),
        cancel_(cancel),
        deadline_(how.silenceLimit),
        selectionAtom_(selection == TSelection::Clipboard ? requestor_.Atom("CLIPBOARD")
                                                          : xcb_atom_t{XCB_ATOM_PRIMARY}),
        incr_(requestor_.Atom("INCR")) {
    if (how.escapeWindow != 0) requestor_.GrabEscape(how.escapeWindow);
  }

  std::optional<std::string> Read() {
    owner_ = requestor_.WatchOwner(selectionAtom_);
    if (owner_ == XCB_NONE) return std::nullopt;
    const char* const targets[] = {"UTF8_STRING", "text/plain;charset=utf-8", "STRING"};
    for (const char* target : targets) {
      if (Converted(requestor_.Atom(target))) return ReadProperty();
    }
    return std::nullopt;  // no text offered in any form we take: as an empty clipboard
  }

 private:
  // Asks for target; whether the owner wrote it into the paste property.
  bool Converted(xcb_atom_t target) {
    requestor_.Request(selectionAtom_, target);
    for (;;) {
      const auto event = NextEvent();
      if (EventType(*event) != XCB_SELECTION_NOTIFY) continue;
      const auto& notice = reinterpret_cast<const xcb_selection_notify_event_t&>(*event);
      if (notice.requestor != requestor_.Window() || notice.selection != selectionAtom_) continue;
      deadline_.Progress();
      return notice.property != XCB_NONE;
    }
  }

  std::string ReadProperty() {
    Property answer = requestor_.TakeProperty();
    awaitingOwnDeletion_ = answer.type != XCB_NONE;
    if (answer.type != incr_) {
      TTransferText text(selection_);
      // A property named in the answer but not there is an empty answer.
      if (answer.type != XCB_NONE) {
        text.TakeWhole(requestor_.AtomName(answer.type), answer.format, std::move(answer.bytes));
      }
      ConfirmLastRead();
      return std::move(text).Finish();
    }
    TTransferText text(selection_, SizeHint(answer));
    while (!text.TakeNext(NextPiece())) {
    }
    ConfirmLastRead();
    return std::move(text).Finish();
  }

  // Waits for the notice of our deletion of what was read last, the answer or the last piece: a
  // new value the owner wrote before it has overwritten what was read, which was then not all
  // the owner sent. The owner may be gone meanwhile: it had sent everything.
  void ConfirmLastRead() {
    while (awaitingOwnDeletion_) {
      const auto event = requestor_.NextEvent(deadline_, cancel_);
      if (const auto* notice = PastePropertyNotice(*event)) {
        if (notice->state != XCB_PROPERTY_DELETE) Fail(TTransferProblem::Broken);
        awaitingOwnDeletion_ = false;
      }
    }
  }

  // The event as a change of the paste property, or nothing when it is another.
  const xcb_property_notify_event_t* PastePropertyNotice(const xcb_generic_event_t& event) const {
    if (EventType(event) != XCB_PROPERTY_NOTIFY) return nullptr;
    const auto& notice = reinterpret_cast<const xcb_property_notify_event_t&>(event);
    if (notice.window != requestor_.Window() || notice.atom != requestor_.PasteProperty()) {
      return nullptr;
    }
    return &notice;
  }

  // The next piece of an INCR transfer: nothing when the owner announced one that is no longer
  // there, which is waited for.
  std::optional<TPiece> NextPiece() {
    for (;;) {
      const auto event = NextEvent();
      const auto* notice = PastePropertyNotice(*event);
      if (notice == nullptr) continue;
      if (notice->state == XCB_PROPERTY_DELETE) {
        awaitingOwnDeletion_ = false;
        continue;
      }
      // An owner waits for our deletion of each piece before it writes the next: one written
      // before has overwritten a piece unread.
      if (awaitingOwnDeletion_) Fail(TTransferProblem::Broken);
      piece_ = requestor_.TakeProperty();
      if (piece_.type == XCB_NONE) return std::nullopt;
      awaitingOwnDeletion_ = true;
      deadline_.Progress();
      return Piece(piece_);
    }
  }

  // Every event, the owner's going away told as a broken transfer.
  XcbPtr<xcb_generic_event_t> NextEvent() {
    auto event = requestor_.NextEvent(deadline_, cancel_);
    if (EventType(*event) == XCB_DESTROY_NOTIFY &&
        reinterpret_cast<const xcb_destroy_notify_event_t&>(*event).window == owner_) {
      Fail(TTransferProblem::Broken);
    }
    return event;
  }

  TPiece Piece(const Property& property) {
    return {requestor_.AtomName(property.type), property.format, property.bytes};
  }

  // The size an INCR owner announced: one 32-bit number, or none.
  static std::size_t SizeHint(const Property& announced) {
    uint32_t size = 0;
    if (announced.format != 32 || announced.bytes.size() < sizeof size) return 0;
    std::memcpy(&size, announced.bytes.data(), sizeof size);
    return size;
  }

  [[noreturn]] void Fail(TTransferProblem problem) const {
    throw TTransferError(Sentence(selection_, problem));
  }

  Requestor requestor_;
  TSelection selection_;
  TTransferCancel& cancel_;
  TSilenceDeadline deadline_;
  xcb_atom_t selectionAtom_;
  xcb_atom_t incr_;
  xcb_window_t owner_ = XCB_NONE;
  bool awaitingOwnDeletion_ = false;  // of what was read last, which the owner must not overwrite
  Property piece_;                    // the last piece read, which the piece handed on points into
};

}  // namespace

std::optional<std::string> ReadSelection(TSelection selection, TTransferCancel& cancel,
                                         const TSelectionRead& how) {
  try {
    return Transfer(selection, cancel, how).Read();
  } catch (const Cancelled&) {
    return std::nullopt;
  } catch (const TTransferError& error) {
    throw Exception(UnicodeString(error.Sentence()));
  }
}
