#pragma once

#include <QValidator>

class QLineEdit;

namespace parleon {

// Lets the user type at most max_typed characters into a line edit, as a maximum length would,
// while a longer text that the program sets through SetText is shown in full: the user may
// shorten such a text but not lengthen it.
class TypingLimit : public QValidator {
 public:
  TypingLimit(QLineEdit* edit, int max_typed);

  // Sets the edit's text, whatever its length.
  void SetText(const QString& text);

  State validate(QString& input, int& position) const override;

 private:
  QLineEdit* edit_;
  int max_typed_;
  qsizetype length_before_ = 0;
  bool setting_ = false;
};

}  // namespace parleon
