#include "ui/typing_limit.h"

#include <QLineEdit>
#include <algorithm>

namespace parleon {

TypingLimit::TypingLimit(QLineEdit* edit, int max_typed)
    : QObject(edit), edit_(edit), max_typed_(max_typed) {
  edit->setMaxLength(max_typed);
  connect(edit, &QLineEdit::textEdited, this,
          [this](const QString& text) { AllowUpTo(text.size()); });
}

void TypingLimit::SetText(const QString& text) {
  AllowUpTo(text.size());
  edit_->setText(text);
}

void TypingLimit::AllowUpTo(qsizetype length) {
  const int limit = std::max(max_typed_, static_cast<int>(length));
  if (limit == edit_->maxLength()) return;
  // A new maximum length sets the text again, which would move the cursor to the end.
  const int cursor = edit_->cursorPosition();
  edit_->setMaxLength(limit);
  edit_->setCursorPosition(cursor);
}

}  // namespace parleon
