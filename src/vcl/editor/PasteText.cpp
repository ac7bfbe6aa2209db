// SPDX-License-Identifier: GPL-3.0-or-later
#include "PasteText.h"

#include <QMimeData>
#include <algorithm>
#include <string>

#include "vcl/Exception.h"
#include "vcl/text/LineBreaks.h"
#include "vcl/text/Utf8.h"

namespace {

// Whether a cut between last and next would part a pair: a CR from its LF, or the halves of a
// surrogate pair. Bytes of a UTF-8 sequence may be parted: the editor joins them again.
bool PartsAPair(char16_t last, char16_t next) {
  const bool highThenLow = last >= 0xD800 && last <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF;
  return (last == u'\r' && next == u'\n') || highThenLow;
}
bool PartsAPair(char last, char next) {
  return last == '\r' && next == '\n';
}

// The end of the slice that starts at start and takes about sliceUnits of text's units (at least
// one, so that every slice moves on): moved on past the second unit of a pair the cut would part.
template <class Char>
std::size_t SliceEnd(std::basic_string_view<Char> text, std::size_t start, std::size_t sliceUnits) {
  std::size_t end = std::min(text.size(), start + std::max<std::size_t>(1, sliceUnits));
  if (end < text.size() && PartsAPair(text[end - 1], text[end])) ++end;
  return end;
}

// The units of slice with each break as LF, appended to units.
template <class Char>
void AppendWithLineFeeds(std::basic_string_view<Char> slice, std::basic_string<Char>& units) {
  const std::size_t start = units.size();
  text_lines::ForEachLine(slice, [&units](std::basic_string_view<Char> line) {
    units += line;
    units += Char('\n');
  });
  const bool endsInBreak =
      !slice.empty() && (slice.back() == Char('\n') || slice.back() == Char('\r'));
  if (units.size() > start && !endsInBreak) units.pop_back();  // the last line had none
}

}  // namespace

bool IsRectangular(const QMimeData& source) {
  return source.hasFormat(QStringLiteral("text/x-qscintilla-rectangular")) ||
         source.hasFormat(QStringLiteral("MSDEVColumnSelect"));
}

QString TextToPaste(const QMimeData& source) {
  QString text = source.text();
  if (text.isEmpty() && source.hasText()) {
    throw Exception(
        u"The clipboard holds text that could not be read, perhaps because there is too much "
        u"of it; nothing was pasted.");
  }
  return text;
}

void ForEachPasteSlice(const QString& text, std::size_t sliceUnits,
                       const std::function<void(std::string_view slice)>& write,
                       const std::function<void()>& between) {
  const std::u16string_view units(reinterpret_cast<const char16_t*>(text.constData()),
                                  static_cast<size_t>(text.size()));
  std::u16string lineFed;
  std::string bytes;
  for (std::size_t start = 0; start < units.size();) {
    const std::size_t end = SliceEnd(units, start, sliceUnits);
    if (start > 0) between();
    lineFed.clear();
    AppendWithLineFeeds(units.substr(start, end - start), lineFed);
    bytes.clear();
    AppendUtf8(lineFed, bytes);
    write(bytes);
    start = end;
  }
}

void ForEachPasteSlice(std::string_view bytes, std::size_t sliceBytes,
                       const std::function<void(std::string_view slice)>& write,
                       const std::function<void()>& between) {
  std::string lineFed;
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t end = SliceEnd(bytes, start, sliceBytes);
    if (start > 0) between();
    lineFed.clear();
    AppendWithLineFeeds(bytes.substr(start, end - start), lineFed);
    write(lineFed);
    start = end;
  }
}
