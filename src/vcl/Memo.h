// Multi-line plain-text editors: TMemo and TRichEdit.
#pragma once

#include <memory>

#include "Controls.h"
#include "EditLines.h"

class QPlainTextEdit;

class TCustomMemo : public TControl {
 public:
  // The editor's lines; the control owns them.
  TStrings* Lines() const { return lines_.get(); }
  // The whole text exactly as the editor holds it, line breaks as they were typed.
  UnicodeString Text() const;
  // Replaces the whole text as a paste would, line breaks as given.
  void SetText(const UnicodeString& text);
  void SetWordWrap(bool wordWrap);

 protected:
  explicit TCustomMemo(TForm* form);
  TEditLines* EditLines() const { return lines_.get(); }

 private:
  QPlainTextEdit* editor_;
  std::unique_ptr<TEditLines> lines_;
};

class TMemo : public TCustomMemo {
 public:
  explicit TMemo(TForm* form) : TCustomMemo(form) {}
};

// A rich edit kept in plain-text mode, with its own font and an optional text limit.
class TRichEdit : public TCustomMemo {
 public:
  explicit TRichEdit(TForm* form);
  // The most characters the control may hold, a line break counting as one; 0 (the default)
  // means no limit. Writing lines beyond it raises "RichEdit line insertion error".
  void SetMaxLength(int maxLength) { EditLines()->SetMaxLength(maxLength); }
};
