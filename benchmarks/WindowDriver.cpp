// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the window as a user would and watches it from outside, for scripts/bench. It reaches
// the editors only through the layer (Lines(), Text(), SetText(), Widget() as a plain QWidget),
// so it measures whatever widget the layer puts behind them. Prints one JSON object on standard
// output; exits with status 1 when an editor ends up out of order or with lines lost, so a broken
// command cannot pass for a fast one.
//
//   window_driver click integer|short|strings FILE
//     Fills the memo (integer, short) or the rich edit (strings) with FILE's lines, clicks the
//     command's button and times the click, its phases, its longest stretch without event
//     processing and the process's peak memory during it.
//   window_driver paste FILE [outside]
//     Puts FILE's text on the clipboard and presses Ctrl+V in the empty memo; times it until the
//     window answers again, that is until an event posted right after the key press is handled.
//     With "outside", another program already offers FILE's text on the clipboard.
//   window_driver edits integer|strings FILE
//     Fills the editor the command sorts with FILE's lines and times, as a user meets them, Ctrl+A,
//     Ctrl+C, the command's click, Ctrl+Z and Ctrl+Y: each until the window answers again, and
//     the longest stretch without event processing in it. On X11 it also times another program
//     (xclip) reading PRIMARY after Ctrl+A and the clipboard after Ctrl+C.
//   window_driver line CHARACTERS
//     Puts one line of CHARACTERS characters (words of digits) in the memo and times a character
//     typed at its end and one at its start, each until the window has answered and repainted.
//   window_driver longline CHARACTERS
//     One line of CHARACTERS characters (words that do not repeat): pastes it into the empty memo
//     from the program's own clipboard, then types a character at its end and at its start, and,
//     the line pasted again around the caret, in its middle, each until the window has answered
//     and repainted; then clicks "Strings排序" on the rich edit holding the line among short ones.
//   window_driver burst FILE CLICKS
//     Fills the memo and queues CLICKS clicks on the two number buttons at once, as an impatient
//     user makes them; reports the resident memory before and after the last command ends.
//
// Without DISPLAY or QT_QPA_PLATFORM it runs offscreen; scripts/bench runs it offscreen and under
// Xvfb. With HEAPSORT_PROBE_DIR set, each timed step waits for a watcher outside the program
// (scripts/bench's window probe) before it starts and tells it when the window has answered after
// it: the driver writes DIR/STEP.ready holding the window's id and width, waits for DIR/STEP.go,
// runs the step, and writes DIR/STEP.done.
#include <qpa/qwindowsysteminterface.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/HeapSortM.h"
#include "app/NumberText.h"
#include "support/MessagePumpProbe.h"
#include "support/QueuedClick.h"
#include "vcl/Application.h"
#include "vcl/text/LineBreaks.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int ProgressPanel = 2;  // the status panel where the commands show progress
// Long enough for the window to finish laying out and painting what it was just given.
constexpr int SettleMilliseconds = 200;
// How long the driver waits for the window to answer before it gives up and reports a failure.
constexpr std::chrono::minutes AnswerBound{10};

double MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

enum class Command { Integer, Short, Strings };

std::optional<Command> CommandNamed(std::string_view name) {
  if (name == "integer") return Command::Integer;
  if (name == "short") return Command::Short;
  if (name == "strings") return Command::Strings;
  return std::nullopt;
}

// The number a line holds for command, read as the command reads it.
std::int64_t NumberOf(std::u16string_view line, Command command) {
  const int value = ParseNumber(line);
  return command == Command::Short ? std::int64_t{static_cast<short>(value)} : value;
}

// Whether line b may follow line a in command's order.
bool InOrder(std::u16string_view a, std::u16string_view b, Command command) {
  switch (command) {
    case Command::Integer:
      return NumberOf(a, command) <= NumberOf(b, command);
    case Command::Short:
      return NumberOf(a, command) >= NumberOf(b, command);
    case Command::Strings:
      return a <= b;
  }
  return false;
}

// An order-independent digest of a text's lines and whether they stand in command's order, so a
// sort can be seen to keep every line without keeping a copy of them all.
struct LinesSeen {
  std::int64_t count = 0;
  std::uint64_t sum = 0;
  std::uint64_t sumOfSquares = 0;
  bool inOrder = true;

  bool SameLinesAs(const LinesSeen& other) const {
    return count == other.count && sum == other.sum && sumOfSquares == other.sumOfSquares;
  }
};

LinesSeen SeeLines(const UnicodeString& text, Command command) {
  LinesSeen seen;
  std::u16string_view previous;
  text_lines::ForEachLine(text.View(), [&](std::u16string_view line) {
    const std::uint64_t value = command == Command::Strings
                                    ? std::hash<std::u16string_view>{}(line)
                                    : static_cast<std::uint64_t>(NumberOf(line, command));
    if (seen.count > 0 && !InOrder(previous, line, command)) seen.inOrder = false;
    ++seen.count;
    seen.sum += value;
    seen.sumOfSquares += value * value;
    previous = line;
  });
  return seen;
}

std::optional<UnicodeString> ReadText(const char* path) {
  QFile file(QString::fromLocal8Bit(path));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return UnicodeString(QString::fromUtf8(file.readAll()));
}

// Lets the window lay out and paint everything pending.
void Settle() {
  QTest::qWait(SettleMilliseconds);
}

std::unique_ptr<TForm2> ShownWindow() {
  auto form = std::make_unique<TForm2>(nullptr);
  Form2 = form.get();
  form->Show();
  if (!QTest::qWaitForWindowExposed(form->Widget())) {
    std::fprintf(stderr, "window_driver: the window was never exposed\n");
  }
  Settle();
  return form;
}

// The handshake with a watcher outside the program, around each timed step (see the top of the
// file); without HEAPSORT_PROBE_DIR it does nothing.
class OutsideWatch {
 public:
  // Waits, answering events meanwhile, until the watcher of step name is ready.
  OutsideWatch(const QWidget& window, const char* name)
      : directory_(qEnvironmentVariable("HEAPSORT_PROBE_DIR")), name_(name) {
    if (directory_.isEmpty()) return;
    QFile ready(Path(".part"));  // renamed once whole, so the watcher never reads half of it
    if (ready.open(QIODevice::WriteOnly)) {
      ready.write(QByteArray::number(window.winId()) + ' ' + QByteArray::number(window.width()));
    }
    ready.close();
    static_cast<void>(ready.rename(Path(".ready")));
    const auto deadline = Clock::now() + WatcherBound;
    while (!QFile::exists(Path(".go")) && Clock::now() < deadline) QTest::qWait(10);
  }
  // Lets the window paint what the step left, then releases the watcher.
  ~OutsideWatch() {
    if (directory_.isEmpty()) return;
    Settle();
    QFile done(Path(".done"));
    static_cast<void>(done.open(QIODevice::WriteOnly));
  }
  OutsideWatch(const OutsideWatch&) = delete;
  OutsideWatch& operator=(const OutsideWatch&) = delete;

 private:
  // How long a step waits for its watcher to start before it runs unwatched.
  static constexpr std::chrono::seconds WatcherBound{30};

  QString Path(const char* suffix) const {
    return QDir(directory_).filePath(QString::fromLatin1(name_) + QLatin1String(suffix));
  }

  QString directory_;
  const char* name_;
};

// A field of /proc/self/status in KiB (VmRSS, VmHWM); -1 when unreadable.
long StatusKib(std::string_view field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':') {
      return std::stol(line.substr(field.size() + 1));
    }
  }
  return -1;
}

// Lowers the kernel's peak resident size (VmHWM) to the present size, so that the next reading is
// the peak from now on; false where the kernel does not allow it. Not ru_maxrss: that also counts
// what the parent held when it started this process.
bool ResetPeakMemory() {
  std::ofstream clearRefs("/proc/self/clear_refs");
  clearRefs << "5";
  clearRefs.flush();
  return clearRefs.good();
}

// Processes events until one posted now has been handled, that is until the window answers
// again; returns false when it did not within AnswerBound.
bool WaitForAnswer() {
  bool answered = false;
  QObject receiver;
  QMetaObject::invokeMethod(
      &receiver, [&answered] { answered = true; }, Qt::QueuedConnection);
  const auto deadline = Clock::now() + AnswerBound;
  while (!answered && Clock::now() < deadline) {
    QCoreApplication::processEvents();  // returns once what is pending has been handled
  }
  return answered;
}

TButton* ButtonFor(const TForm2& form, Command command) {
  switch (command) {
    case Command::Integer:
      return form.Button1;
    case Command::Short:
      return form.Button2;
    case Command::Strings:
      return form.Button3;
  }
  return nullptr;
}

TCustomMemo* EditorFor(const TForm2& form, Command command) {
  return command == Command::Strings ? static_cast<TCustomMemo*>(form.RichEdit1) : form.Memo1;
}

// A click seen from outside: its start and end, and at every event pass in between its time and
// the progress panel's text.
struct ClickRecord {
  Clock::time_point start;
  Clock::time_point end;
  std::vector<Clock::time_point> passTimes;
  std::vector<UnicodeString> panelTexts;
};

ClickRecord RecordClick(TForm2& form, Command command) {
  ClickRecord click;
  click.passTimes.reserve(1 << 16);  // no reallocation inside the timed click at our sizes
  MessagePumpProbe probe(form.StatusBar1->Panels()->Items(ProgressPanel),
                         [&click] { click.passTimes.push_back(Clock::now()); });
  click.start = Clock::now();
  ButtonFor(form, command)->Click();
  click.end = Clock::now();
  click.panelTexts = probe.Seen();
  return click;
}

// The longest time between consecutive moments of times[first, last].
double LongestGap(const std::vector<Clock::time_point>& times, std::size_t first,
                  std::size_t last) {
  double longest = 0;
  for (std::size_t k = first + 1; k <= last; ++k) {
    longest = std::max(longest, MillisecondsBetween(times[k - 1], times[k]));
  }
  return longest;
}

bool ShowsPhase(const UnicodeString& text, char16_t phase) {
  const std::u16string_view view = text.View();
  return view.size() >= 2 && view[0] == phase && view[1] == u':';
}

// Prints the longest stretch without event processing, and the click's phases as its progress
// reports show them: read-out until the first build report ("1:…"), sorting until the last apply
// report ("3:…") first shows, write-back after that.
void PrintPhases(const ClickRecord& click) {
  std::vector<Clock::time_point> times{click.start};
  times.insert(times.end(), click.passTimes.begin(), click.passTimes.end());
  times.push_back(click.end);
  std::printf("\"passes\": %zu, \"longest_gap_ms\": %.3f", click.passTimes.size(),
              LongestGap(times, 0, times.size() - 1));
  // Where the longest stretch began: its time into the click and the panel's text then (times[k]
  // is the moment of pass k - 1), to tell a stretch in the sort from one in the write-back.
  std::size_t gapEnd = 1;
  for (std::size_t k = 1; k < times.size(); ++k) {
    if (times[k] - times[k - 1] > times[gapEnd] - times[gapEnd - 1]) gapEnd = k;
  }
  const QString textBefore =
      gapEnd >= 2 ? click.panelTexts[gapEnd - 2].ToQString() : QStringLiteral("(click)");
  std::printf(", \"longest_gap_from_ms\": %.3f, \"longest_gap_after\": \"%s\"",
              MillisecondsBetween(click.start, times[gapEnd - 1]),
              qPrintable(textBefore.simplified()));

  const auto& texts = click.panelTexts;
  std::optional<std::size_t> sortStart;
  std::optional<std::size_t> sortEnd;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    if (!sortStart && ShowsPhase(texts[k], u'1')) sortStart = k;
    if (ShowsPhase(texts[k], u'3') && (k == 0 || texts[k - 1] != texts[k])) sortEnd = k;
  }
  if (!sortStart || !sortEnd || *sortEnd < *sortStart) return;
  // times[k + 1] is the moment of pass k.
  std::printf(
      ", \"readout_ms\": %.3f, \"sort_ms\": %.3f, \"writeback_ms\": %.3f, "
      "\"longest_gap_sort_ms\": %.3f",
      MillisecondsBetween(click.start, times[*sortStart + 1]),
      MillisecondsBetween(times[*sortStart + 1], times[*sortEnd + 1]),
      MillisecondsBetween(times[*sortEnd + 1], click.end),
      LongestGap(times, *sortStart + 1, *sortEnd + 1));
}

// Counts the errors the window's handlers report while it lives, where a box would stop the run.
class ReportedErrors {
 public:
  ReportedErrors() {
    Application->SetOnException([this](TObject*, const Exception&) { ++count_; });
  }
  ~ReportedErrors() { Application->SetOnException({}); }
  ReportedErrors(const ReportedErrors&) = delete;
  ReportedErrors& operator=(const ReportedErrors&) = delete;

  int Count() const { return count_; }

 private:
  int count_ = 0;
};

// Fills editor with input's lines and returns what they were. Takes input over: the driver's own
// copy of the lines is let go, so that what is measured next is the program's memory alone.
LinesSeen TakeLines(TCustomMemo& editor, UnicodeString input, Command command) {
  editor.Lines()->SetText(input);
  return SeeLines(input, command);
}

int RunClick(Command command, UnicodeString input) {
  std::unique_ptr<TForm2> form = ShownWindow();
  const ReportedErrors errors;
  TCustomMemo* editor = EditorFor(*form, command);
  const LinesSeen before = TakeLines(*editor, std::move(input), command);
  Settle();

  const long rssBefore = StatusKib("VmRSS");
  std::optional<OutsideWatch> watch(std::in_place, *form->Widget(), "click");
  const bool peakReset = ResetPeakMemory();
  const ClickRecord click = RecordClick(*form, command);
  const long peak = StatusKib("VmHWM");
  const auto repaintStart = Clock::now();
  QCoreApplication::processEvents();
  const double repaintMs = MillisecondsBetween(repaintStart, Clock::now());
  watch.reset();

  const LinesSeen after = SeeLines(editor->Text(), command);
  const bool sorted = errors.Count() == 0 && after.inOrder && after.SameLinesAs(before);
  std::printf(
      "{\"platform\": \"%s\", \"lines\": %lld, \"click_ms\": %.3f, \"repaint_after_ms\": %.3f, "
      "\"rss_before_click_kib\": %ld, \"peak_click_kib\": %ld, \"peak_reset\": %s, "
      "\"errors\": %d, \"sorted\": %s, ",
      qPrintable(QGuiApplication::platformName()), static_cast<long long>(before.count),
      MillisecondsBetween(click.start, click.end), repaintMs, rssBefore, peak,
      peakReset ? "true" : "false", errors.Count(), sorted ? "true" : "false");
  PrintPhases(click);
  std::printf("}\n");
  Form2 = nullptr;
  return sorted ? 0 : 1;
}

// The widget that takes the memo's key events: the one holding the focus once the memo has it.
QWidget* KeyTarget(const TCustomMemo& memo) {
  memo.Widget()->activateWindow();
  memo.Widget()->setFocus();
  if (!QTest::qWaitForWindowActive(memo.Widget()->window())) {
    std::fprintf(stderr, "window_driver: the window never became active\n");
  }
  QWidget* focused = QApplication::focusWidget();
  const bool inMemo =
      focused != nullptr && (focused == memo.Widget() || memo.Widget()->isAncestorOf(focused));
  return inMemo ? focused : memo.Widget();
}

// One step of what a user does, seen from outside: from its start until the window answers
// again, with the time of every event pass in between.
struct StepRecord {
  double totalMs;
  double longestGapMs;
};

template <class Step>
StepRecord RecordStep(const QWidget& window, const char* name, Step step) {
  const OutsideWatch watch(window, name);
  std::vector<Clock::time_point> times;
  times.reserve(1 << 16);
  MessagePumpProbe probe(nullptr, [&times] { times.push_back(Clock::now()); });
  const auto start = Clock::now();
  times.push_back(start);
  step();
  WaitForAnswer();
  times.push_back(Clock::now());
  return {MillisecondsBetween(start, times.back()), LongestGap(times, 0, times.size() - 1)};
}

void PrintStep(const char* name, const StepRecord& step, bool first = false) {
  std::printf("%s\"%s_ms\": %.3f, \"%s_longest_gap_ms\": %.3f", first ? "" : ", ", name,
              step.totalMs, name, step.longestGapMs);
}

int RunPaste(const UnicodeString& input, bool offeredOutside) {
  std::unique_ptr<TForm2> form = ShownWindow();
  TCustomMemo* memo = form->Memo1;
  memo->SetText(UnicodeString());
  if (!offeredOutside) QGuiApplication::clipboard()->setText(input.ToQString());
  QWidget* target = KeyTarget(*memo);
  Settle();

  const StepRecord paste = RecordStep(*form->Widget(), "paste", [target] {
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
  });

  const long long expected = SeeLines(input, Command::Strings).count;
  const bool pasted = memo->Lines()->Count() == expected;
  std::printf("{\"platform\": \"%s\", \"lines\": %lld, ",
              qPrintable(QGuiApplication::platformName()), expected);
  PrintStep("paste", paste, true);
  std::printf(", \"pasted\": %s}\n", pasted ? "true" : "false");
  Form2 = nullptr;
  return pasted ? 0 : 1;
}

// Another program (xclip) reads selection ("primary" or "clipboard") whole while the window goes
// on answering events; bytes is how many it got, -1 when the read failed.
StepRecord ReadOutside(const QWidget& window, const char* selection, long long& bytes) {
  const std::string step = std::string("read_") + selection;
  QProcess reader;
  return RecordStep(window, step.c_str(), [&] {
    QEventLoop loop;
    QObject::connect(&reader, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(AnswerBound, &loop, &QEventLoop::quit);
    reader.start(QStringLiteral("sh"),
                 {QStringLiteral("-c"),
                  QStringLiteral("xclip -o -selection %1 | wc -c").arg(QLatin1String(selection))});
    if (reader.waitForStarted()) loop.exec();
    const bool read = reader.state() == QProcess::NotRunning &&
                      reader.exitStatus() == QProcess::NormalExit && reader.exitCode() == 0;
    bytes = read ? reader.readAllStandardOutput().trimmed().toLongLong() : -1;
  });
}

int RunEdits(Command command, UnicodeString input) {
  std::unique_ptr<TForm2> form = ShownWindow();
  const ReportedErrors errors;
  TCustomMemo* editor = EditorFor(*form, command);
  const LinesSeen before = TakeLines(*editor, std::move(input), command);
  QWidget* target = KeyTarget(*editor);
  Settle();

  const QWidget& window = *form->Widget();
  const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
  std::printf("{\"platform\": \"%s\", \"lines\": %lld, ",
              qPrintable(QGuiApplication::platformName()), static_cast<long long>(before.count));
  PrintStep("select_all",
            RecordStep(window, "select_all",
                       [target] { QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier); }),
            true);
  long long primaryBytes = -1;
  if (x11) PrintStep("read_primary", ReadOutside(window, "primary", primaryBytes));
  PrintStep("copy", RecordStep(window, "copy", [target] {
              QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
            }));
  long long clipboardBytes = -1;
  if (x11) PrintStep("read_clipboard", ReadOutside(window, "clipboard", clipboardBytes));
  const bool copied = QGuiApplication::clipboard()->text().size() >= before.count;
  PrintStep("click", RecordStep(window, "click", [&] { ButtonFor(*form, command)->Click(); }));
  PrintStep("undo", RecordStep(window, "undo", [target] {
              QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
            }));
  const bool undone = !SeeLines(editor->Text(), command).inOrder;
  PrintStep("redo", RecordStep(window, "redo", [target] {
              QTest::keyClick(target, Qt::Key_Y, Qt::ControlModifier);
            }));
  if (x11)
    std::printf(", \"primary_bytes\": %lld, \"clipboard_bytes\": %lld", primaryBytes,
                clipboardBytes);
  const LinesSeen after = SeeLines(editor->Text(), command);
  const bool ok =
      errors.Count() == 0 && copied && undone && after.inOrder && after.SameLinesAs(before);
  std::printf(", \"errors\": %d, \"ok\": %s}\n", errors.Count(), ok ? "true" : "false");
  Form2 = nullptr;
  return ok ? 0 : 1;
}

int RunLine(long characters) {
  std::unique_ptr<TForm2> form = ShownWindow();
  TCustomMemo* memo = form->Memo1;
  std::string line;
  line.reserve(static_cast<size_t>(characters) + 1);
  for (long k = 0; static_cast<long>(line.size()) < characters; ++k) {
    line += std::to_string(k % 100000);
    line += ' ';
  }
  line.resize(static_cast<size_t>(characters));
  memo->SetUtf8Lines(line + '\n');
  QWidget* target = KeyTarget(*memo);
  const QWidget& window = *form->Widget();
  const auto typeAndShow = [target, &window](Qt::Key where) {
    return RecordStep(window, where == Qt::Key_End ? "type_at_end" : "type_at_start",
                      [target, where] {
                        QTest::keyClick(target, where, Qt::ControlModifier);
                        QTest::keyClick(target, Qt::Key_X);
                        target->repaint();
                      });
  };
  const StepRecord shown = RecordStep(window, "first_paint", [target] { target->repaint(); });
  Settle();
  const StepRecord atEnd = typeAndShow(Qt::Key_End);
  const StepRecord atStart = typeAndShow(Qt::Key_Home);
  const bool ok = memo->Utf8Text().size() == static_cast<size_t>(characters) + 3;
  std::printf("{\"platform\": \"%s\", \"characters\": %ld, ",
              qPrintable(QGuiApplication::platformName()), characters);
  PrintStep("first_paint", shown, true);
  PrintStep("type_at_end", atEnd);
  PrintStep("type_at_start", atStart);
  std::printf(", \"ok\": %s}\n", ok ? "true" : "false");
  Form2 = nullptr;
  return ok ? 0 : 1;
}

// A line of at least characters bytes of words that do not repeat, cut to characters.
std::string WordsLine(long characters) {
  std::string line;
  line.reserve(static_cast<size_t>(characters) + 16);
  for (long k = 0; static_cast<long>(line.size()) < characters; ++k) {
    line += 'w';
    line += std::to_string(k);
    line += ' ';
  }
  line.resize(static_cast<size_t>(characters));
  return line;
}

int RunLongLine(long characters) {
  std::unique_ptr<TForm2> form = ShownWindow();
  TCustomMemo* memo = form->Memo1;
  memo->SetText(UnicodeString());
  const std::string line = WordsLine(characters);
  const std::size_t half = line.size() / 2;
  QWidget* target = KeyTarget(*memo);
  const QWidget& window = *form->Widget();
  const auto paste = [target] { QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier); };
  const auto typeAndShow = [target, &window](const char* name, Qt::Key before) {
    return RecordStep(window, name, [target, before] {
      if (before != Qt::Key_unknown) QTest::keyClick(target, before);
      QTest::keyClick(target, Qt::Key_X);
      target->repaint();
    });
  };
  QGuiApplication::clipboard()->setText(
      QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
  Settle();
  const StepRecord pasted = RecordStep(window, "paste_line", [&] {
    paste();
    target->repaint();
  });
  const bool pastedWhole = memo->Utf8Text() == line;
  const StepRecord atEnd = typeAndShow("key_at_end", Qt::Key_End);
  const StepRecord atStart = typeAndShow("key_at_start", Qt::Key_Home);
  const bool typedBoth = memo->Utf8Text() == "x" + line + "x";

  // The caret in the middle of the line, as a person puts it there: the second half pasted, the
  // caret taken to the start, the first half pasted before it.
  QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(target, Qt::Key_Delete);
  QGuiApplication::clipboard()->setText(
      QString::fromUtf8(line.data() + half, static_cast<qsizetype>(line.size() - half)));
  paste();
  QTest::keyClick(target, Qt::Key_Home);
  QGuiApplication::clipboard()->setText(
      QString::fromUtf8(line.data(), static_cast<qsizetype>(half)));
  paste();
  Settle();
  const StepRecord inMiddle = typeAndShow("key_in_middle", Qt::Key_unknown);
  const bool typedMiddle = memo->Utf8Text() == line.substr(0, half) + "x" + line.substr(half);

  // "Strings排序" of short lines and the long one, which sorts first, so it is shown after.
  std::string lines;
  for (int k = 0; k < 1000; ++k) lines += "line " + std::to_string(k) + '\n';
  lines += ' ' + line + '\n';
  form->RichEdit1->SetUtf8Lines(lines);
  Settle();
  const StepRecord sorted =
      RecordStep(window, "strings_click", [&] { ButtonFor(*form, Command::Strings)->Click(); });
  const bool sortedWhole = form->RichEdit1->Utf8Text().starts_with(' ' + line + '\n') &&
                           form->RichEdit1->Utf8Text().size() == lines.size();

  const bool ok = pastedWhole && typedBoth && typedMiddle && sortedWhole;
  std::printf("{\"platform\": \"%s\", \"characters\": %ld, ",
              qPrintable(QGuiApplication::platformName()), characters);
  PrintStep("paste_line", pasted, true);
  PrintStep("key_at_end", atEnd);
  PrintStep("key_at_start", atStart);
  PrintStep("key_in_middle", inMiddle);
  PrintStep("strings_click", sorted);
  std::printf(", \"ok\": %s}\n", ok ? "true" : "false");
  if (!ok) {
    std::fprintf(stderr,
                 "window_driver: pasted %d, typed at the ends %d, in the middle %d, sorted %d\n",
                 pastedWhole, typedBoth, typedMiddle, sortedWhole);
  }
  Form2 = nullptr;
  return ok ? 0 : 1;
}

int RunBurst(const UnicodeString& input, int clicks) {
  std::unique_ptr<TForm2> form = ShownWindow();
  form->Memo1->Lines()->SetText(input);
  Settle();
  const long rssBefore = StatusKib("VmRSS");

  const auto start = Clock::now();
  for (int k = 0; k < clicks; ++k) QueueClick(*form, k % 2 == 0 ? form->Button1 : form->Button2);
  const auto deadline = start + AnswerBound;
  while (QWindowSystemInterface::windowSystemEventsQueued() > 0 && Clock::now() < deadline) {
    QCoreApplication::processEvents();
  }
  const bool drained = WaitForAnswer() && QWindowSystemInterface::windowSystemEventsQueued() == 0;
  const double burstMs = MillisecondsBetween(start, Clock::now());
  Settle();

  // The first click's command ends last, and it sorts ascending.
  const LinesSeen after = SeeLines(form->Memo1->Text(), Command::Integer);
  const bool sorted =
      drained && after.inOrder && after.SameLinesAs(SeeLines(input, Command::Integer));
  std::printf(
      "{\"platform\": \"%s\", \"lines\": %lld, \"clicks\": %d, \"burst_ms\": %.3f, "
      "\"rss_before_kib\": %ld, \"rss_after_kib\": %ld, \"sorted\": %s}\n",
      qPrintable(QGuiApplication::platformName()), static_cast<long long>(after.count), clicks,
      burstMs, rssBefore, StatusKib("VmRSS"), sorted ? "true" : "false");
  Form2 = nullptr;
  return sorted ? 0 : 1;
}

int Usage() {
  std::fprintf(stderr,
               "usage: window_driver click integer|short|strings FILE\n"
               "       window_driver paste FILE [outside]\n"
               "       window_driver edits integer|strings FILE\n"
               "       window_driver line CHARACTERS\n"
               "       window_driver longline CHARACTERS\n"
               "       window_driver burst FILE CLICKS\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  QApplication application(argc, argv);
  const bool click = args.size() == 3 && args[0] == "click" && CommandNamed(args[1]);
  const bool paste =
      (args.size() == 2 || (args.size() == 3 && args[2] == "outside")) && args[0] == "paste";
  const bool burst = args.size() == 3 && args[0] == "burst" && std::atoi(argv[3]) > 0;
  const bool edits = args.size() == 3 && args[0] == "edits" && CommandNamed(args[1]);
  const bool line = args.size() == 2 && args[0] == "line" && std::atol(argv[2]) > 0;
  if (line) return RunLine(std::atol(argv[2]));
  if (args.size() == 2 && args[0] == "longline" && std::atol(argv[2]) > 0) {
    return RunLongLine(std::atol(argv[2]));
  }
  if (!click && !paste && !burst && !edits) return Usage();
  std::optional<UnicodeString> input = ReadText(click || edits ? argv[3] : argv[2]);
  if (!input) {
    std::fprintf(stderr, "window_driver: cannot read the input file\n");
    return 2;
  }
  if (click) return RunClick(*CommandNamed(args[1]), std::move(*input));
  if (edits) return RunEdits(*CommandNamed(args[1]), std::move(*input));
  if (paste) return RunPaste(*input, args.size() == 3);
  return RunBurst(*input, std::atoi(argv[3]));
}
