// Drives the window as a user would and watches it from outside, for scripts/bench. Prints one
// JSON object on standard output; exits with status 1 when the command left its editor out of
// order or with lines lost, so a broken sort cannot pass for a fast one.
//
//   window_driver click integer|short|strings FILE
//     Shows the window, fills the memo (integer, short) or the rich edit (strings) with the lines
//     of FILE, clicks the command's button and times the click: read-out, sort and write-back,
//     the longest stretch without event processing, overall and while sorting, and the memory.
//   window_driver panel-cost FILE PAIRS
//     Sorts the numbers of FILE with HeapSortArray, PAIRS times with the shown window's progress
//     panel and PAIRS times with no panel, alternately, and prints every time.
//
// Without DISPLAY or QT_QPA_PLATFORM it runs offscreen; scripts/bench runs it under Xvfb.
#include <sys/resource.h>

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/HeapSortM.h"
#include "engine/Myheapsort.h"
#include "vcl/Application.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int ProgressPanel = 2;  // the status panel where the commands show progress
// Long enough for the window to finish laying out and painting what it was just given.
constexpr int SettleMilliseconds = 200;

double MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

const QEvent::Type PassEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Records every pass of the event loop that dispatches posted events: when it reached our event
// and what the panel showed then. It keeps one event of its own pending, re-posted at each pass;
// Qt delivers an event posted during dispatch only on the next pass, so there is one record per
// pass.
class PassRecorder : public QObject {
 public:
  struct Pass {
    Clock::time_point at;
    UnicodeString panelText;
  };

  explicit PassRecorder(const TStatusPanel& panel) : panel_(panel) {
    passes_.reserve(1 << 16);  // no reallocation inside the timed click for any size we run
    QCoreApplication::postEvent(this, new QEvent(PassEvent));
  }
  PassRecorder(const PassRecorder&) = delete;
  PassRecorder& operator=(const PassRecorder&) = delete;
  ~PassRecorder() override { QCoreApplication::removePostedEvents(this); }

  const std::vector<Pass>& Passes() const { return passes_; }

 protected:
  void customEvent(QEvent* event) override {
    if (event->type() != PassEvent) return;
    passes_.push_back({Clock::now(), panel_.Text()});
    QCoreApplication::postEvent(this, new QEvent(PassEvent));
  }

 private:
  const TStatusPanel& panel_;
  std::vector<Pass> passes_;
};

// What a click did, seen from outside: its start and end and every event pass in between.
struct ClickRecord {
  Clock::time_point start;
  Clock::time_point end;
  UnicodeString panelTextBefore;
  std::vector<PassRecorder::Pass> passes;
};

bool ShowsPhase(const UnicodeString& text, char16_t phase) {
  const std::u16string_view view = text.View();
  return view.size() >= 2 && view[0] == phase && view[1] == u':';
}

// The pass where sorting shows first: the first build report, else the first change of the panel.
std::optional<std::size_t> SortStartPass(const ClickRecord& click) {
  const auto& passes = click.passes;
  for (std::size_t k = 0; k < passes.size(); ++k) {
    if (ShowsPhase(passes[k].panelText, u'1')) return k;
  }
  for (std::size_t k = 0; k < passes.size(); ++k) {
    if (passes[k].panelText != click.panelTextBefore) return k;
  }
  return std::nullopt;
}

// The pass where the last report of sorting first shows: the final apply report, else the last
// change of the panel. Passes after it belong to the write-back.
std::optional<std::size_t> SortEndPass(const ClickRecord& click) {
  const auto& passes = click.passes;
  std::optional<std::size_t> last;
  for (std::size_t k = 0; k < passes.size(); ++k) {
    if (ShowsPhase(passes[k].panelText, u'3')) last = k;
  }
  if (!last) {
    for (std::size_t k = 0; k < passes.size(); ++k) {
      if (passes[k].panelText != click.panelTextBefore) last = k;
    }
  }
  if (!last) return std::nullopt;
  std::size_t first = *last;
  while (first > 0 && passes[first - 1].panelText == passes[*last].panelText) --first;
  return first;
}

// The longest time between consecutive moments in times.
double LongestGap(const std::vector<Clock::time_point>& times) {
  double longest = 0;
  for (std::size_t k = 1; k < times.size(); ++k) {
    longest = std::max(longest, MillisecondsBetween(times[k - 1], times[k]));
  }
  return longest;
}

// Order-independent digest of a multiset of numbers, to see that a sort kept every line.
struct Digest {
  std::int64_t count = 0;
  std::uint64_t sum = 0;
  std::uint64_t sumOfSquares = 0;

  void Add(std::uint64_t value) {
    ++count;
    sum += value;
    sumOfSquares += value * value;
  }
  friend bool operator==(const Digest&, const Digest&) = default;
};

enum class Command { Integer, Short, Strings };

std::optional<Command> CommandNamed(std::string_view name) {
  if (name == "integer") return Command::Integer;
  if (name == "short") return Command::Short;
  if (name == "strings") return Command::Strings;
  return std::nullopt;
}

// The lines of text, without the empty piece after a final line break.
std::vector<QStringView> LinesOf(const QString& text) {
  std::vector<QStringView> lines;
  qsizetype start = 0;
  while (start < text.size()) {
    qsizetype end = text.indexOf(QLatin1Char('\n'), start);
    if (end < 0) end = text.size();
    lines.push_back(QStringView(text).mid(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The value a line holds for command: the number, narrowed to 16 bits for Short, or the text's
// hash. Numbers parse as decimal; a line that is no number reads as 0.
std::int64_t NumberOf(QStringView line, Command command) {
  const auto value = static_cast<std::int32_t>(line.toLongLong());
  return command == Command::Short ? std::int64_t{static_cast<std::int16_t>(value)} : value;
}

std::uint64_t ValueOf(QStringView line, Command command) {
  if (command == Command::Strings) return qHash(line);
  return static_cast<std::uint64_t>(NumberOf(line, command));
}

// Whether line b may follow line a in command's order.
bool InOrder(QStringView a, QStringView b, Command command) {
  switch (command) {
    case Command::Integer:
      return NumberOf(a, command) <= NumberOf(b, command);
    case Command::Short:
      return NumberOf(a, command) >= NumberOf(b, command);
    case Command::Strings:
      return std::u16string_view(reinterpret_cast<const char16_t*>(a.utf16()),
                                 static_cast<std::size_t>(a.size())) <=
             std::u16string_view(reinterpret_cast<const char16_t*>(b.utf16()),
                                 static_cast<std::size_t>(b.size()));
  }
  return false;
}

Digest DigestOf(const std::vector<QStringView>& lines, Command command) {
  Digest digest;
  for (QStringView line : lines) digest.Add(ValueOf(line, command));
  return digest;
}

// Whether sorted holds the lines of input in command's order.
bool IsSortedFormOf(const QString& input, const QString& sorted, Command command) {
  const std::vector<QStringView> after = LinesOf(sorted);
  for (std::size_t k = 1; k < after.size(); ++k) {
    if (!InOrder(after[k - 1], after[k], command)) return false;
  }
  return DigestOf(after, command) == DigestOf(LinesOf(input), command);
}

std::optional<QString> ReadText(const char* path) {
  QFile file(QString::fromLocal8Bit(path));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return QString::fromUtf8(file.readAll());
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

// Resident memory, in KiB, from the kernel's view of this process; -1 when unreadable.
long StatusKib(std::string_view field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':') {
      return std::atol(line.c_str() + field.size() + 1);
    }
  }
  return -1;
}

// Lowers the peak resident size the kernel keeps to the present size, so the next reading is
// the peak from now on. Returns false where the kernel does not allow it.
bool ResetPeakMemory() {
  std::ofstream clearRefs("/proc/self/clear_refs");
  clearRefs << "5";
  clearRefs.flush();
  return clearRefs.good();
}

// The peak resident size of this process's own memory. Not ru_maxrss: that also counts the memory
// of the parent that started this program, held at the moment of exec.
long PeakMemoryKib() {
  return StatusKib("VmHWM");
}

double CpuMilliseconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
  };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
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
  if (command == Command::Strings) return form.RichEdit1;
  return form.Memo1;
}

ClickRecord RecordClick(TForm2& form, Command command) {
  const TStatusPanel& panel = *form.StatusBar1->Panels()->Items(ProgressPanel);
  ClickRecord click;
  click.panelTextBefore = panel.Text();
  PassRecorder recorder(panel);
  click.start = Clock::now();
  ButtonFor(form, command)->Click();
  click.end = Clock::now();
  click.passes = recorder.Passes();
  return click;
}

void PrintPhases(const ClickRecord& click) {
  std::vector<Clock::time_point> times{click.start};
  for (const auto& pass : click.passes) times.push_back(pass.at);
  times.push_back(click.end);
  std::printf("\"passes\": %zu, \"longest_gap_ms\": %.3f, ", click.passes.size(),
              LongestGap(times));

  const std::optional<std::size_t> first = SortStartPass(click);
  const std::optional<std::size_t> last = SortEndPass(click);
  if (!first || !last || *last < *first) {
    std::printf("\"phases_seen\": false, ");
    return;
  }
  const auto sortStart = click.passes[*first].at;
  const auto sortEnd = click.passes[*last].at;
  const std::vector<Clock::time_point> sortTimes(times.begin() + 1 + static_cast<long>(*first),
                                                 times.begin() + 2 + static_cast<long>(*last));
  std::printf(
      "\"phases_seen\": true, \"readout_ms\": %.3f, \"sort_ms\": %.3f, \"writeback_ms\": %.3f, "
      "\"longest_gap_sort_ms\": %.3f, ",
      MillisecondsBetween(click.start, sortStart), MillisecondsBetween(sortStart, sortEnd),
      MillisecondsBetween(sortEnd, click.end), LongestGap(sortTimes));
}

int RunClick(Command command, const char* path) {
  const std::optional<QString> input = ReadText(path);
  if (!input) {
    std::fprintf(stderr, "window_driver: cannot read %s\n", path);
    return 2;
  }
  std::unique_ptr<TForm2> form = ShownWindow();
  std::vector<UnicodeString> errors;
  Application->SetOnException(
      [&errors](TObject*, const Exception& error) { errors.push_back(error.Message()); });

  TCustomMemo* editor = EditorFor(*form, command);
  const auto fillStart = Clock::now();
  editor->Lines()->SetText(UnicodeString(*input));
  const double fillMs = MillisecondsBetween(fillStart, Clock::now());
  Settle();

  const long rssBefore = StatusKib("VmRSS");
  const long peakBeforeClick = PeakMemoryKib();
  const bool peakReset = ResetPeakMemory();
  const double cpuBefore = CpuMilliseconds();
  const ClickRecord click = RecordClick(*form, command);
  const double cpuMs = CpuMilliseconds() - cpuBefore;
  const long peakDuringClick = PeakMemoryKib();

  const auto repaintStart = Clock::now();
  QCoreApplication::processEvents();
  const double repaintMs = MillisecondsBetween(repaintStart, Clock::now());

  const QString after = editor->Text().ToQString();
  const bool sorted = errors.empty() && IsSortedFormOf(*input, after, command);

  std::printf("{\"platform\": \"%s\", \"lines\": %zu, \"fill_ms\": %.3f, \"click_ms\": %.3f, ",
              qPrintable(QGuiApplication::platformName()), LinesOf(*input).size(), fillMs,
              MillisecondsBetween(click.start, click.end));
  std::printf("\"click_cpu_ms\": %.3f, \"repaint_after_ms\": %.3f, ", cpuMs, repaintMs);
  PrintPhases(click);
  std::printf(
      "\"rss_before_click_kib\": %ld, \"peak_before_click_kib\": %ld, \"peak_reset\": %s, "
      "\"peak_click_kib\": %ld, \"errors\": %zu, \"sorted\": %s}\n",
      rssBefore, peakBeforeClick, peakReset ? "true" : "false", peakDuringClick, errors.size(),
      sorted ? "true" : "false");

  Application->SetOnException({});
  Form2 = nullptr;
  return sorted ? 0 : 1;
}

std::vector<int> NumbersOf(const QString& text) {
  std::vector<int> numbers;
  for (QStringView line : LinesOf(text)) {
    numbers.push_back(static_cast<int>(NumberOf(line, Command::Integer)));
  }
  return numbers;
}

// Sorts a copy of numbers, ascending, reporting to panel unless it is null; returns the time
// taken, or nothing when the result is out of order.
std::optional<double> TimeSort(const std::vector<int>& numbers, TStatusPanel* panel) {
  std::vector<int> values = numbers;
  const auto start = Clock::now();
  const int done = HeapSortArray(values.data(), static_cast<int>(sizeof(int)),
                                 static_cast<int>(values.size()), IntCompare, panel);
  const double ms = MillisecondsBetween(start, Clock::now());
  Settle();
  if (done != 1 || !std::is_sorted(values.begin(), values.end())) return std::nullopt;
  return ms;
}

void PrintList(const char* name, const std::vector<double>& values) {
  std::printf("\"%s\": [", name);
  for (std::size_t k = 0; k < values.size(); ++k) std::printf("%s%.3f", k ? ", " : "", values[k]);
  std::printf("]");
}

int RunPanelCost(const char* path, int pairs) {
  const std::optional<QString> input = ReadText(path);
  if (!input || pairs < 1) {
    std::fprintf(stderr, "window_driver: cannot read %s, or no pairs to run\n", path);
    return 2;
  }
  const std::vector<int> numbers = NumbersOf(*input);
  std::unique_ptr<TForm2> form = ShownWindow();
  TStatusPanel* panel = form->StatusBar1->Panels()->Items(ProgressPanel);

  std::vector<double> withPanel;
  std::vector<double> withoutPanel;
  for (int pair = 0; pair < pairs; ++pair) {
    // Alternating which goes first, so neither always runs on a warmer machine.
    for (bool shown : {pair % 2 == 0, pair % 2 != 0}) {
      const std::optional<double> ms = TimeSort(numbers, shown ? panel : nullptr);
      if (!ms) {
        std::fprintf(stderr, "window_driver: HeapSortArray left the numbers out of order\n");
        return 1;
      }
      (shown ? withPanel : withoutPanel).push_back(*ms);
    }
  }
  std::printf("{\"platform\": \"%s\", \"numbers\": %zu, ",
              qPrintable(QGuiApplication::platformName()), numbers.size());
  PrintList("panel_ms", withPanel);
  std::printf(", ");
  PrintList("null_panel_ms", withoutPanel);
  std::printf("}\n");
  Form2 = nullptr;
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: window_driver click integer|short|strings FILE\n"
               "       window_driver panel-cost FILE PAIRS\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  QApplication application(argc, argv);
  if (args.size() == 3 && args[0] == "click") {
    const std::optional<Command> command = CommandNamed(args[1]);
    if (!command) return Usage();
    return RunClick(*command, argv[3]);
  }
  if (args.size() == 3 && args[0] == "panel-cost") {
    return RunPanelCost(argv[2], std::atoi(argv[3]));
  }
  return Usage();
}
