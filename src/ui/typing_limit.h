#pragma once

#include <QObject>

class QLineEdit;

namespace parleon {

// Lets the user type or paste at most max_typed characters into a line edit, as a maximum length
// would (a paste keeps its first characters up to the limit), while a longer text that the
// program sets through SetText is shown in full: the user may shorten such a text but not
// lengthen it.
class TypingLimit : public QObject {
 public:
  TypingLimit(QLineEdit* edit, int max_typed);

  // Sets the edit's text, whatever its length.
  void SetText(const QString& text);

 private:
  // Lets the edit hold up to length characters, and never fewer than max_typed.
  void AllowUpTo(qsizetype length);

  QLineEdit* edit_;
  int max_typed_;
};

}  // namespace parleon
