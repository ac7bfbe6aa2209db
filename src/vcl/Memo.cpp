#include "Memo.h"

#include <QPlainTextEdit>

TCustomMemo::TCustomMemo(TForm* form)
    : TControl(form, new QPlainTextEdit),  // the form's widget takes the editor
      editor_(static_cast<QPlainTextEdit*>(Widget())),
      lines_(std::make_unique<TEditLines>(editor_)) {}

UnicodeString TCustomMemo::Text() const {
  return UnicodeString(editor_->toPlainText());
}

void TCustomMemo::SetText(const UnicodeString& text) {
  editor_->setPlainText(text.ToQString());
}

void TCustomMemo::SetWordWrap(bool wordWrap) {
  editor_->setLineWrapMode(wordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

TRichEdit::TRichEdit(TForm* form) : TCustomMemo(form) {
  EditLines()->SetOverflowMessage(u"RichEdit line insertion error");
}
