/*
 * Shows modal message, input and choice boxes and turns the way each one ends into a plain return
 * value. Each call builds its dialog on the stack, runs it to its end with exec() and keeps
 * nothing for the next call.
 */
#include "platform/qt/qt_boxes.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <limits>
#include <vector>

#include "platform/qt/product.h"
#include "platform/qt/qt_text.h"

namespace parleon {

void QtBoxes::ShowError(std::string_view text) {
  QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kProductName), ToQString(text),
                  QMessageBox::Ok);
  box.exec();
}

std::string QtBoxes::InputBox(std::string_view prompt, std::string_view title,
                              std::string_view default_text) {
  QInputDialog dialog;
  dialog.setWindowTitle(ToQString(title.empty() ? std::string_view(kProductName) : title));
  dialog.setLabelText(ToQString(prompt));
  // The field would cut a long message at the toolkit's default maximum length.
  dialog.setInputMode(QInputDialog::TextInput);
  if (auto* field = dialog.findChild<QLineEdit*>()) {
    field->setMaxLength(std::numeric_limits<int>::max());
  }
  // Set after the limit is lifted, since a QLineEdit cuts a text longer than its maximum length.
  dialog.setTextValue(ToQString(default_text));
  // A cancelled box and an accepted empty field both give the empty string.
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.textValue().toStdString();
}

int QtBoxes::Ask(std::string_view text, std::span<const std::string_view> captions,
                 int escape_index) {
  QMessageBox box(QMessageBox::Question, QString::fromUtf8(kProductName), ToQString(text));
  std::vector<QAbstractButton*> buttons;
  for (std::string_view caption : captions) {
    buttons.push_back(box.addButton(ToQString(caption), QMessageBox::ActionRole));
  }
  if (!buttons.empty()) box.setDefaultButton(static_cast<QPushButton*>(buttons.front()));
  if (escape_index >= 0 && escape_index < static_cast<int>(buttons.size())) {
    box.setEscapeButton(buttons[escape_index]);
  }
  box.exec();
  // With two captions and escape_index 1, a click on the second matches buttons[1] and gives 1;
  // when no button matches, escape_index comes back as passed, even -1.
  for (std::size_t index = 0; index < buttons.size(); ++index) {
    if (box.clickedButton() == buttons[index]) return static_cast<int>(index);
  }
  return escape_index;
}

}  // namespace parleon
