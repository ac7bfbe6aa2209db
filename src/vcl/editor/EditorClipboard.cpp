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

// Plain text that is converted from the editor's bytes only when asked for.
class LazyText : public QMimeData {
 public:
  QStringList formats() const override { return {PlainText}; }
  bool hasFormat(const QString& type) const override { return type == PlainText; }

 protected:
  // The bytes as they are to be read now.
  virtual std::string_view Bytes() const = 0;

  QVariant retrieveData(const QString& type, QMetaType preferred) const override {
    if (type != PlainText) return {};
    const std::string_view bytes = Bytes();
    if (preferred.id() == QMetaType::QByteArray) {  // already the UTF-8 asked for
      return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    return DecodedText(bytes).ToQString();
  }
};

// The bytes of a copy, kept as they were when copied.
template <class Storage>
class CopiedText final : public LazyText {
 public:
  explicit CopiedText(Storage bytes) : bytes_(std::move(bytes)) {}

 protected:
  std::string_view Bytes() const override {
    return {bytes_.data(), static_cast<size_t>(bytes_.size())};
  }

  QVariant retrieveData(const QString& type, QMetaType preferred) const override {
    if (type != PlainText || preferred.id() == QMetaType::QByteArray) {
      return LazyText::retrieveData(type, preferred);
    }
    if (!text_) text_ = LazyText::retrieveData(type, preferred).toString();  // once
    return *text_;
  }

 private:
  Storage bytes_;
  mutable std::optional<QString> text_;
};

// The bytes selected in an editor, read when asked for.
class SelectedText final : public LazyText {
 public:
  SelectedText(QObject* source, std::function<std::string_view()> selected)
      : source_(source), selected_(std::move(selected)) {}

 protected:
  std::string_view Bytes() const override { return source_ ? selected_() : std::string_view(); }

 private:
  QPointer<QObject> source_;
  std::function<std::string_view()> selected_;
};

bool IsHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

// The end of the slice that starts at start and takes about sliceUnits of text's units: moved on
// past a CR or a high surrogate that the cut would part from its partner.
qsizetype SliceEnd(std::u16string_view text, qsizetype start, std::size_t sliceUnits) {
  const auto size = static_cast<qsizetype>(text.size());
  qsizetype end = std::min(size, start + static_cast<qsizetype>(sliceUnits));
  if (end < size && end > start) {
    const char16_t last = text[static_cast<size_t>(end - 1)];
    if (last == u'\r' || IsHighSurrogate(last)) ++end;
  }
  return end;
}

// The units of slice with each break as LF.
std::u16string WithLineFeeds(std::u16string_view slice) {
  std::u16string units;
  units.reserve(slice.size());
  text_lines::ForEachLine(slice, [&units](std::u16string_view line) {
    units += line;
    units += u'\n';
  });
  const bool endsInBreak = !slice.empty() && (slice.back() == u'\n' || slice.back() == u'\r');
  if (!units.empty() && !endsInBreak) units.pop_back();  // the last line had none
  return units;
}

}  // namespace

QMimeData* OfferedText(QByteArray bytes) {
  return new CopiedText<QByteArray>(std::move(bytes));  // the clipboard takes it
}

QMimeData* OfferedText(std::string bytes) {
  return new CopiedText<std::string>(std::move(bytes));  // the clipboard takes it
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
  std::string bytes;
  for (qsizetype start = 0; start < text.size();) {
    const qsizetype end = SliceEnd(units, start, sliceUnits);
    if (start > 0) between();
    bytes.clear();
    AppendUtf8(
        WithLineFeeds(units.substr(static_cast<size_t>(start), static_cast<size_t>(end - start))),
        bytes);
    write(bytes);
    start = end;
  }
}
