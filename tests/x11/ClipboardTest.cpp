// SPDX-License-Identifier: GPL-3.0-or-later
// The clipboard and PRIMARY between the editors and other X11 programs: a paste reads another
// program's selection beside the window, whole, as one step, while a click waits; what the
// editors offer is what another program reads.
#include <poll.h>
#include <qpa/qwindowsysteminterface.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "support/CaseName.h"
#include "support/MessagePumpProbe.h"
#include "support/QueuedClick.h"
#include "window/ExpectedLeaks.h"
#include "x11/OtherProgram.h"
#include "x11/X11Fixture.h"

namespace {

// Another program's selection, served from a thread with a connection of its own: in INCR
// pieces of chunk bytes (at once when they fit in one), each piece after a pause; or served in
// one of the ways a broken owner has.
class SelectionOwner {
 public:
  enum class Way {
    Serve,
    Refuse,
    Abandon,               // stops after the first INCR piece, still there
    SilentButBusy,         // never answers, and changes another property of the requestor's
    EmptyFirstPiece,       // INCR whose first piece is empty
    AsAtoms,               // the answer's type is ATOM, 32-bit words
    AsIntegers,            // INTEGER, 32-bit words
    InSixteenBitUnits,     // UTF8_STRING, but format 16
    PiecesWithoutWaiting,  // every INCR piece at once, not after each deletion
    // Every INCR piece at once, the server held meanwhile, so that all are written before the
    // requestor reads the answer
    PiecesBeforeTheFirstRead,
    LastPieceWithTheEnd,  // the last piece and the empty one after it at once, the server held
    PressesEscape,        // never answers; presses Esc in the requesting window, as a person would
    DiesAfterTheFirstPiece  // the connection closed in the middle of INCR
  };

  // escapeIn: for PressesEscape, the top-level window the paste is made in.
  SelectionOwner(const char* selection, std::string bytes, std::size_t chunk, Way way = Way::Serve,
                 std::chrono::milliseconds pause = {}, xcb_window_t escapeIn = 0)
      : connection_(xcb_connect(nullptr, nullptr)),
        clipboardTaken_(std::strcmp(selection, "CLIPBOARD") == 0),
        bytes_(std::move(bytes)),
        chunk_(chunk),
        way_(way),
        pause_(pause),
        escapeIn_(escapeIn) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    window_ = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
    selection_ = Atom(selection);
    incr_ = Atom("INCR");
    utf8_ = Atom("UTF8_STRING");
    xcb_set_selection_owner(connection_, window_, selection_, XCB_CURRENT_TIME);
    const auto owner = Reply(xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, selection_), nullptr));
    owned_ = owner && owner->owner == window_;
    server_ = std::thread([this] { Serve(); });
  }
  ~SelectionOwner() {
    stop_ = true;
    server_.join();
    if (connection_ != nullptr) xcb_disconnect(connection_);
  }
  SelectionOwner(const SelectionOwner&) = delete;
  SelectionOwner& operator=(const SelectionOwner&) = delete;

  // Whether the selection is this owner's, and the window has heard it lost the selection.
  bool Owned() const {
    QDeadlineTimer deadline(5000);
    const QClipboard* clipboard = QApplication::clipboard();
    while (clipboardTaken_ ? clipboard->ownsClipboard() : clipboard->ownsSelection()) {
      if (deadline.hasExpired()) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return owned_;
  }

 private:
  template <class T>
  static std::unique_ptr<T, decltype(&std::free)> Reply(T* reply) {
    return {reply, &std::free};
  }
  xcb_atom_t Atom(const char* name) {
    return Reply(
               xcb_intern_atom_reply(
                   connection_,
                   xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name),
                   nullptr))
        ->atom;
  }

  void Serve() {
    while (!stop_) {
      if (way_ == Way::DiesAfterTheFirstPiece && sent_ > 0) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
        return;
      }
      MakeNoise();
      auto event = Reply(xcb_poll_for_event(connection_));
      if (!event) {
        pollfd wait{xcb_get_file_descriptor(connection_), POLLIN, 0};
        poll(&wait, 1, 10);
        continue;
      }
      const int type = event->response_type & 0x7F;
      if (type == XCB_SELECTION_REQUEST) {
        Answer(*reinterpret_cast<xcb_selection_request_event_t*>(event.get()));
      } else if (type == XCB_PROPERTY_NOTIFY) {
        const auto& notice = *reinterpret_cast<xcb_property_notify_event_t*>(event.get());
        if (notice.state == XCB_PROPERTY_DELETE && notice.window == requestor_ &&
            notice.atom == property_ && sent_ <= bytes_.size()) {
          SendPiece();
        }
      }
      xcb_flush(connection_);
    }
  }

  void Answer(const xcb_selection_request_event_t& request) {
    xcb_selection_notify_event_t notice{};
    notice.response_type = XCB_SELECTION_NOTIFY;
    notice.requestor = request.requestor;
    notice.selection = request.selection;
    notice.target = request.target;
    notice.property = XCB_NONE;
    if (way_ == Way::SilentButBusy) {
      noisy_ = request.requestor;
      noiseEnds_ = std::chrono::steady_clock::now() + NoiseFor;
      return;
    }
    if (way_ == Way::PressesEscape) {
      PressEscape();
      return;
    }
    if (way_ != Way::Refuse && request.target == utf8_) {
      notice.property = request.property;
      if (way_ == Way::AsAtoms || way_ == Way::AsIntegers) {
        Put(request.requestor, request.property,
            way_ == Way::AsAtoms ? xcb_atom_t{XCB_ATOM_ATOM} : xcb_atom_t{XCB_ATOM_INTEGER},
            std::string("\xEE\0\0\0\x67\x01\0\0", 8), 32);
      } else if (way_ == Way::InSixteenBitUnits) {
        Put(request.requestor, request.property, utf8_, bytes_, 16);
      } else if (bytes_.size() <= chunk_ && way_ != Way::EmptyFirstPiece) {
        Put(request.requestor, request.property, utf8_, bytes_);
      } else {
        requestor_ = request.requestor;
        property_ = request.property;
        sent_ = 0;
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection_, requestor_, XCB_CW_EVENT_MASK, &events);
        const auto size = static_cast<uint32_t>(bytes_.size());
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, requestor_, property_, incr_, 32, 1,
                            &size);
      }
    }
    const bool held = way_ == Way::PiecesBeforeTheFirstRead;
    if (held) xcb_grab_server(connection_);
    xcb_send_event(connection_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&notice));
    if (way_ == Way::PiecesWithoutWaiting || held) {
      while (sent_ <= bytes_.size()) SendPiece();
    }
    if (held) xcb_ungrab_server(connection_);
  }

  // Esc pressed and released in escapeIn_, through the X server's test extension, as the keyboard
  // would: the request has come, so the paste waits for an answer by now.
  void PressEscape() {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const auto count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    const auto mapping = Reply(xcb_get_keyboard_mapping_reply(
        connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, count), nullptr));
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int all = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
    const xcb_keysym_t* escape = std::find(keysyms, keysyms + all, EscapeKeysym);
    if (escape == keysyms + all) return;  // no Esc on the server's keyboard: the test fails
    const auto key = static_cast<uint8_t>(setup->min_keycode +
                                          (escape - keysyms) / mapping->keysyms_per_keycode);
    xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT, escapeIn_, XCB_CURRENT_TIME);
    for (const uint8_t type : {uint8_t{XCB_KEY_PRESS}, uint8_t{XCB_KEY_RELEASE}}) {
      xcb_test_fake_input(connection_, type, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    xcb_flush(connection_);
  }

  // Changes a property of the silent owner's requestor other than the one it reads, as another
  // program may, every 50 ms for NoiseFor.
  void MakeNoise() {
    const auto now = std::chrono::steady_clock::now();
    if (noisy_ == 0 || now > noiseEnds_ || now < nextNoise_) return;
    nextNoise_ = now + std::chrono::milliseconds(50);
    Put(noisy_, Atom("HEAPSORT_TEST_NOISE"), utf8_, "noise");
    xcb_flush(connection_);
  }

  // The next piece, the empty one that ends the transfer after the last.
  void SendPiece() {
    if (way_ == Way::Abandon && sent_ > 0) return;
    std::this_thread::sleep_for(pause_);
    const std::size_t size = std::min(chunk_, bytes_.size() - sent_);
    const bool withTheEnd =
        way_ == Way::LastPieceWithTheEnd && size > 0 && sent_ + size == bytes_.size();
    if (withTheEnd) xcb_grab_server(connection_);
    Put(requestor_, property_, utf8_, std::string_view(bytes_).substr(sent_, size));
    sent_ += size == 0 ? 1 : size;  // past the end once the empty piece is sent
    if (withTheEnd) {
      SendPiece();
      xcb_ungrab_server(connection_);
    }
  }

  void Put(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, std::string_view bytes,
           uint8_t format = 8) {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, property, type, format,
                        static_cast<uint32_t>(bytes.size() / (format / 8)), bytes.data());
  }

  xcb_connection_t* connection_;
  bool clipboardTaken_;
  xcb_window_t window_ = 0;
  xcb_atom_t selection_ = XCB_NONE, incr_ = XCB_NONE, utf8_ = XCB_NONE;
  std::string bytes_;
  std::size_t chunk_;
  Way way_;
  std::chrono::milliseconds pause_;
  xcb_window_t escapeIn_;
  static constexpr xcb_keysym_t EscapeKeysym = 0xFF1B;
  bool owned_ = false;
  xcb_window_t requestor_ = 0;
  xcb_atom_t property_ = XCB_NONE;
  std::size_t sent_ = 0;
  static constexpr std::chrono::seconds NoiseFor{6};
  xcb_window_t noisy_ = 0;
  std::chrono::steady_clock::time_point noiseEnds_, nextNoise_;
  std::atomic<bool> stop_{false};
  std::thread server_;
};

using Pastes = X11Fixture;

void Paste(TCustomMemo* editor, const char* selection) {
  if (std::strcmp(selection, "CLIPBOARD") == 0) {
    QTest::keyClick(editor->Widget(), Qt::Key_V, Qt::ControlModifier);
  } else {
    QWidget* area = editor->Widget()->findChild<QWidget*>(u"qt_scrollarea_viewport"_qs);
    QTest::mouseClick(area, Qt::MiddleButton, {}, QPoint(2, 2));
  }
}

struct TransferCase {
  const char* name;
  const char* selection;
  std::size_t chunk;  // bytes per INCR piece
};
void PrintTo(const TransferCase& c, std::ostream* out) {
  *out << c.name;
}

class Transfers : public X11Fixture, public testing::WithParamInterface<TransferCase> {};

// Every piece boundary falls inside a CR LF, a four-byte character (a surrogate pair in UTF-16)
// or a run of invalid bytes in one case or another: the editor gets every byte, each break as LF,
// and the paste is one step.
TEST_P(Transfers, ArriveWholeAsOneStep) {
  const std::string sent = "one\r\ntwo\xF0\x9F\x98\x80\r\n\xFF\xFE\x80three\rfour\r\n";
  const std::string expected = "one\ntwo\xF0\x9F\x98\x80\n\xFF\xFE\x80three\nfour\n";
  TMemo* memo = form_->Memo1;
  memo->SetLongTextBytes(5);
  memo->SetUtf8Lines("old\n");
  const SelectionOwner owner(GetParam().selection, sent, GetParam().chunk);
  ASSERT_TRUE(owner.Owned());
  if (std::strcmp(GetParam().selection, "CLIPBOARD") == 0) {
    QTest::keyClick(memo->Widget(), Qt::Key_A, Qt::ControlModifier);
  } else {
    memo->SetUtf8Lines("");
  }

  Paste(memo, GetParam().selection);

  EXPECT_EQ(memo->Utf8Text(), expected);
  EXPECT_TRUE(reports_.empty());
  EXPECT_FALSE(memo->Busy());
  QTest::keyClick(memo->Widget(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(memo->Utf8Text(),
            std::string(std::strcmp(GetParam().selection, "CLIPBOARD") == 0 ? "old\n" : ""))
      << "the paste is one step";
}

INSTANTIATE_TEST_SUITE_P(Pieces, Transfers,
                         testing::Values(TransferCase{"OneProperty", "CLIPBOARD", 1000},
                                         TransferCase{"ByOneByte", "CLIPBOARD", 1},
                                         TransferCase{"ByTwo", "CLIPBOARD", 2},
                                         TransferCase{"ByThree", "CLIPBOARD", 3},
                                         TransferCase{"BySeven", "CLIPBOARD", 7},
                                         TransferCase{"PrimaryByTwo", "PRIMARY", 2},
                                         TransferCase{"PrimaryByFive", "PRIMARY", 5}),
                         CaseName());

// The silence a paste allows in the tests of failed transfers and broken owners, and what the
// message may take beyond it on a loaded machine or in a sanitizer build.
constexpr std::chrono::milliseconds TestSilence{300};
constexpr std::chrono::milliseconds MessageMargin{3000};

struct FailureCase {
  const char* name;
  SelectionOwner::Way way;
  bool reported;  // an owner that offers no text is an empty clipboard: nothing to say
};
void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.name;
}

class FailedTransfers : public X11Fixture, public testing::WithParamInterface<FailureCase> {};

// A transfer the owner refuses, or abandons half way, leaves the text; an abandoned one says why.
TEST_P(FailedTransfers, LeaveTheText) {
  TMemo* memo = form_->Memo1;
  memo->SetTransferSilenceLimit(TestSilence);
  memo->SetUtf8Lines("old\n");
  QTest::keyClick(memo->Widget(), Qt::Key_A, Qt::ControlModifier);
  const SelectionOwner owner("CLIPBOARD", "pasted\npasted\n", 4, GetParam().way);
  ASSERT_TRUE(owner.Owned());
  // An abandoned transfer raises out of the key's handling, through Qt's key delivery.
  if (GetParam().reported) ExpectQtKeyDeliveryToKeep(memo->Widget());

  Paste(memo, "CLIPBOARD");

  EXPECT_EQ(memo->Utf8Text(), "old\n");
  EXPECT_FALSE(memo->Busy());
  ASSERT_EQ(reports_.size(), GetParam().reported ? 1u : 0u);
  if (GetParam().reported) {
    EXPECT_TRUE(reports_[0].message.ToQString().contains(u"clipboard"))
        << reports_[0].message.ToQString().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, FailedTransfers,
                         testing::Values(FailureCase{"Refused", SelectionOwner::Way::Refuse, false},
                                         FailureCase{"Abandoned", SelectionOwner::Way::Abandon,
                                                     true}),
                         CaseName());

struct BrokenOwnerCase {
  const char* name;
  SelectionOwner::Way way;
  std::string offered;
  std::size_t chunk;
  std::chrono::milliseconds pause;  // before each piece
  enum Outcome {
    Whole,  // the whole offered text pasted, nothing said
    Kept,   // the editor's text kept, and said why
    // Either: an owner that writes on without waiting may still be read piece by piece, each
    // one before it writes the next, which is a whole transfer.
    WholeOrKept
  } outcome;
  const char* said;  // part of the one message when the text is kept
};
void PrintTo(const BrokenOwnerCase& c, std::ostream* out) {
  *out << c.name;
}

class BrokenOwners : public X11Fixture, public testing::WithParamInterface<BrokenOwnerCase> {};

// Whatever the owner does, the paste takes the whole offered text or keeps the editor's, says
// why in one message when it keeps it, and holds the window no longer than the owner's last
// piece plus the silence allowed.
TEST_P(BrokenOwners, KeepTheTextOrTakeItAllAndSayWhyWithinTheDeadline) {
  const BrokenOwnerCase& c = GetParam();
  TMemo* memo = form_->Memo1;
  memo->SetTransferSilenceLimit(TestSilence);
  memo->SetUtf8Lines("old\n");
  QTest::keyClick(memo->Widget(), Qt::Key_A, Qt::ControlModifier);
  const SelectionOwner owner("CLIPBOARD", c.offered, c.chunk, c.way, c.pause);
  ASSERT_TRUE(owner.Owned());
  // A transfer that fails raises out of the key's handling, through Qt's key delivery.
  if (c.outcome != BrokenOwnerCase::Whole) ExpectQtKeyDeliveryToKeep(memo->Widget());

  const auto start = std::chrono::steady_clock::now();
  Paste(memo, "CLIPBOARD");
  const auto took = std::chrono::steady_clock::now() - start;

  const bool whole = c.outcome == BrokenOwnerCase::Whole ||
                     (c.outcome == BrokenOwnerCase::WholeOrKept && memo->Utf8Text() == c.offered);
  EXPECT_EQ(memo->Utf8Text(), whole ? c.offered : std::string("old\n"));
  EXPECT_FALSE(memo->Busy());
  if (whole) {
    EXPECT_TRUE(reports_.empty()) << reports_.front().message.ToQString().toStdString();
  } else {
    ASSERT_EQ(reports_.size(), 1u);
    const QString message = reports_[0].message.ToQString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.said))) << message.toStdString();
  }
  const std::size_t pieces = c.chunk == 0 ? 0 : c.offered.size() / c.chunk + 1;
  EXPECT_LE(took, c.pause * pieces + TestSilence + MessageMargin)
      << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
}

using Way = SelectionOwner::Way;
const std::string Long(100000, 'x');

INSTANTIATE_TEST_SUITE_P(
    Ways, BrokenOwners,
    testing::Values(
        BrokenOwnerCase{"SilentWhileChangingOurWindow",
                        Way::SilentButBusy,
                        "pasted\n",
                        1000,
                        {},
                        BrokenOwnerCase::Kept,
                        "did not answer for 0.3 seconds"},
        BrokenOwnerCase{"SlowerThanTheSilenceInAll", Way::Serve, "0123456789abcdefghij\n", 5,
                        std::chrono::milliseconds(200), BrokenOwnerCase::Whole, nullptr},
        BrokenOwnerCase{
            "ZeroBytes", Way::Serve, "", 1000, {}, BrokenOwnerCase::Kept, "offered no text"},
        BrokenOwnerCase{"IncrWithAnEmptyFirstPiece",
                        Way::EmptyFirstPiece,
                        "",
                        1000,
                        {},
                        BrokenOwnerCase::Kept,
                        "offered no text"},
        BrokenOwnerCase{"AnAtomAnswer",
                        Way::AsAtoms,
                        "pasted\n",
                        1000,
                        {},
                        BrokenOwnerCase::Kept,
                        "offered ATOM data instead of text"},
        BrokenOwnerCase{"AnIntegerAnswer",
                        Way::AsIntegers,
                        "pasted\n",
                        1000,
                        {},
                        BrokenOwnerCase::Kept,
                        "offered INTEGER data instead of text"},
        BrokenOwnerCase{"SixteenBitUnits",
                        Way::InSixteenBitUnits,
                        "pasted\n",
                        1000,
                        {},
                        BrokenOwnerCase::Kept,
                        "offered UTF8_STRING data instead of text"},
        BrokenOwnerCase{"PiecesWithoutWaitingForDeletion",
                        Way::PiecesWithoutWaiting,
                        Long,
                        1000,
                        {},
                        BrokenOwnerCase::WholeOrKept,
                        "broke off the transfer"},
        BrokenOwnerCase{"PiecesAllWrittenBeforeTheFirstRead",
                        Way::PiecesBeforeTheFirstRead,
                        Long,
                        1000,
                        {},
                        BrokenOwnerCase::Kept,
                        "broke off the transfer"},
        BrokenOwnerCase{"LastPieceOverwrittenByTheEnd",
                        Way::LastPieceWithTheEnd,
                        "pasted\npasted\n",
                        4,
                        {},
                        BrokenOwnerCase::Kept,
                        "broke off the transfer"},
        BrokenOwnerCase{"DiesInTheMiddleOfIncr",
                        Way::DiesAfterTheFirstPiece,
                        "pasted\npasted\n",
                        4,
                        {},
                        BrokenOwnerCase::Kept,
                        "broke off the transfer"},
        BrokenOwnerCase{"StopsInTheMiddleOfIncr",
                        Way::Abandon,
                        "pasted\npasted\n",
                        4,
                        {},
                        BrokenOwnerCase::Kept,
                        "did not answer"}),
    CaseName());

// Esc while a paste waits for an owner that never answers gives the paste up at once, long
// before the owner's silence would: the text stays, nothing is said (the person chose it), and
// the editor takes typing again.
TEST_F(Pastes, EscGivesUpATransferAndKeepsTheText) {
  constexpr std::chrono::seconds LongSilence{60};
  TMemo* memo = form_->Memo1;
  memo->SetTransferSilenceLimit(LongSilence);
  memo->SetUtf8Lines("old\n");
  QTest::keyClick(memo->Widget(), Qt::Key_A, Qt::ControlModifier);
  const SelectionOwner owner("CLIPBOARD", "pasted\n", 1000, Way::PressesEscape, {},
                             static_cast<xcb_window_t>(form_->Widget()->winId()));
  ASSERT_TRUE(owner.Owned());

  const auto start = std::chrono::steady_clock::now();
  Paste(memo, "CLIPBOARD");
  const auto took = std::chrono::steady_clock::now() - start;

  EXPECT_EQ(memo->Utf8Text(), "old\n");
  EXPECT_TRUE(reports_.empty()) << reports_.front().message.ToQString().toStdString();
  EXPECT_LT(took, LongSilence) << "the paste waited out the silence";
  ASSERT_FALSE(memo->Busy());
  QTest::keyClick(memo->Widget(), Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(memo->Widget(), u"x"_qs);
  EXPECT_EQ(memo->Utf8Text(), "old\nx");
}

// Ctrl+A, then a middle click in the same editor: the selection, ours, is pasted where the click
// is, as other editors do.
TEST_F(Pastes, AMiddleClickPastesOurOwnSelectionAtTheClick) {
  TMemo* memo = form_->Memo1;
  memo->SetUtf8Lines("ab\n\xE6\x8E\x92\n");
  QTest::keyClick(memo->Widget(), Qt::Key_A, Qt::ControlModifier);
  ASSERT_TRUE(QApplication::clipboard()->ownsSelection());

  Paste(memo, "PRIMARY");

  EXPECT_EQ(memo->Utf8Text(), "ab\n\xE6\x8E\x92\nab\n\xE6\x8E\x92\n");
  EXPECT_TRUE(reports_.empty());
}

// The window answers while a slow transfer runs; a click made meanwhile waits and then sorts
// what was pasted.
TEST_F(Pastes, AClickMadeDuringTheTransferRunsAfterThePaste) {
  TMemo* memo = form_->Memo1;
  memo->SetUtf8Lines("9\n");
  QTest::keyClick(memo->Widget(), Qt::Key_A, Qt::ControlModifier);
  const SelectionOwner owner("CLIPBOARD", "3\n1\n2\n", 2, SelectionOwner::Way::Serve,
                             std::chrono::milliseconds(30));
  ASSERT_TRUE(owner.Owned());
  int passes = 0;
  MessagePumpProbe probe(nullptr, [&] {
    if (++passes == 1) QueueClick(*form_, form_->Button1);
  });

  Paste(memo, "CLIPBOARD");
  EXPECT_EQ(memo->Utf8Text(), "3\n1\n2\n") << "the click ran before the paste had ended";
  EXPECT_GT(passes, 3) << "the window did not answer during the transfer";

  while (QWindowSystemInterface::windowSystemEventsQueued() > 0) QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(memo->Utf8Text(), "1\n2\n3\n") << "the click was lost";
  EXPECT_TRUE(reports_.empty());
}

using Offers = X11Fixture;

// After Ctrl+C (of a selection long enough to be copied beside the window) and Ctrl+A another
// program reads the bytes copied and selected; after a sort, an
// edit or an undo it still reads the copy, and the selection is whatever is selected now, or
// none.
TEST_F(Offers, AnotherProgramReadsWhatWasCopiedAndWhatIsSelected) {
  if (QStandardPaths::findExecutable(u"xclip"_qs).isEmpty()) GTEST_SKIP() << "needs xclip";
  TMemo* memo = form_->Memo1;
  const std::string text = "3\n\xE6\x8E\x92\xE5\xBA\x8F\n1\n";
  memo->SetUtf8Lines(text);
  memo->SetLongTextBytes(4);  // the copy, too, is made beside the window
  QTest::keyClick(memo->Widget(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(ReadByAnotherProgram("primary"), text);
  QTest::keyClick(memo->Widget(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(ReadByAnotherProgram("clipboard"), text);
  EXPECT_EQ(ReadByAnotherProgram("clipboard", "text/plain;charset=utf-8"), text);
  EXPECT_EQ(ReadByAnotherProgram("primary", "text/plain;charset=utf-8"), text);

  struct Step {
    const char* name;
    std::function<void()> act;
  };
  const Step steps[] = {
      {"sort", [&] { Click(form_->Button1); }},
      {"undo", [&] { QTest::keyClick(memo->Widget(), Qt::Key_Z, Qt::ControlModifier); }},
      {"select all, then type",
       [&] {
         QTest::keyClick(memo->Widget(), Qt::Key_A, Qt::ControlModifier);
         QTest::keyClicks(memo->Widget(), u"x"_qs);
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    QCoreApplication::processEvents();
    EXPECT_EQ(ReadByAnotherProgram("clipboard"), text) << "the copy changed";
    EXPECT_EQ(ReadByAnotherProgram("primary"), std::nullopt) << "an empty selection is offered";
  }
  EXPECT_TRUE(reports_.empty());
}

}  // namespace
