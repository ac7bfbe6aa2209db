// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorClipboard.h"

#include <QMimeData>
#include <QPointer>
#include <optional>
#include <string>

#include "vcl/Exception.h"
#include "vcl/text/Lines.h"
#include "vcl/text/Utf8.h"

namespace {

const QString PlainText = QStringLiteral("text/plain");
const QString Utf8Text = QStringLiteral("text/plain;charset=utf-8");

// Plain text offered as the editor's UTF-8 bytes: a program that asks for UTF-8 (UTF8_STRING and
// text/plain;charset=utf-8 on X11) gets them as they are; they are decoded only for one that
// asks for text.
class LazyText : public QMimeData {
 public:
  QStringList formats() const override { return {PlainText, Utf8Text}; }
  bool hasFormat(const QString& type) const override {
    return type == PlainText || type == Utf8Text;
  }

 protected:
  // The bytes as they are to be read now.
  virtual QByteArray Utf8() const = 0;

  QVariant retrieveData(const QString& type, QMetaType preferred) const override {
    if (!hasFormat(type)) return {};
    if (type == Utf8Text || preferred.id() == QMetaType::QByteArray) return Utf8();
    const QByteArray bytes = Utf8();
    return DecodedText(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())))
        .ToQString();
  }
};

// The bytes of a copy, kept as they were when copied. They are taken into Qt's byte array at
// the first request and handed out shared from then on, never copied again: a copy of ten
// million lines read again and again by other programs costs the GUI thread one copy at most.
// (The copy itself goes through operator new, where a failure is raised and reported.)
class CopiedText final : public LazyText {
 public:
  explicit CopiedText(std::string bytes) : bytes_(std::move(bytes)) {}
  explicit CopiedText(QByteArray bytes) : shared_(std::move(bytes)) {}

 protected:
  QByteArray Utf8() const override {
    if (shared_.isNull()) {
      shared_ = QByteArray(bytes_.data(), static_cast<qsizetype>(bytes_.size()));
      std::string().swap(bytes_);  // the bytes are kept once
    }
    return shared_;
  }

  QVariant retrieveData(const QString& type, QMetaType preferred) const override {
    if (type != PlainText || preferred.id() == QMetaType::QByteArray) {
      return LazyText::retrieveData(type, preferred);
    }
    if (!text_) text_ = LazyText::retrieveData(type, preferred).toString();  // once
    return *text_;
  }

 private:
  mutable std::string bytes_;
  mutable QByteArray shared_;
  mutable std::optional<QString> text_;
};

// The bytes selected in an editor, copied when asked for: what Qt hands out may still be sent in
// pieces after the editor's text has changed or gone.
class SelectedText final : public LazyText {
 public:
  SelectedText(QObject* source, std::function<std::string_view()> selected)
      : source_(source), selected_(std::move(selected)) {}

 protected:
  QByteArray Utf8() const override {
    if (!source_) return {};
    const std::string_view bytes = selected_();
    return {bytes.data(), static_cast<qsizetype>(bytes.size())};
  }

 private:
  QPointer<QObject> source_;
  std::function<std::string_view()> selected_;
};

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

QMimeData* OfferedText(QByteArray bytes) {
  return new CopiedText(std::move(bytes));  // the clipboard takes it
}

QMimeData* OfferedText(std::string bytes) {
  return new CopiedText(std::move(bytes));  // the clipboard takes it
}

QMimeData* OfferedSelection(QObject* source, std::function<std::string_view()> selected) {
  return new SelectedText(source, std::move(selected));  // the clipboard takes it
}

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
