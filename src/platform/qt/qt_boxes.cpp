#include "platform/qt/qt_boxes.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <limits>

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
  dialog.setTextValue(ToQString(default_text));
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.textValue().toStdString();
}

}  // namespace parleon
