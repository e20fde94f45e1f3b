#include "ui/typing_limit.h"

#include <QLineEdit>

namespace parleon {

TypingLimit::TypingLimit(QLineEdit* edit, int max_typed)
    : QValidator(edit), edit_(edit), max_typed_(max_typed), length_before_(edit->text().size()) {
  // The edit validates the new text before it reports the change: remember the old length.
  connect(edit, &QLineEdit::textChanged, this,
          [this](const QString& text) { length_before_ = text.size(); });
  edit->setValidator(this);
}

void TypingLimit::SetText(const QString& text) {
  // An edit whose text once failed validation no longer rejects typing: let the set text pass.
  setting_ = true;
  edit_->setText(text);
  setting_ = false;
}

QValidator::State TypingLimit::validate(QString& input, int&) const {
  const bool allowed = setting_ || input.size() <= max_typed_ || input.size() <= length_before_;
  return allowed ? Acceptable : Invalid;
}

}  // namespace parleon
