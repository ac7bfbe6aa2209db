// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClipboardOffers.h"

#include <QMimeData>
#include <QPointer>
#include <optional>
#include <string>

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
