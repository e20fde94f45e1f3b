#pragma once

#include <QDialog>

#include "messages/composer.h"
#include "messages/message_list.h"
#include "platform/boxes.h"

class QButtonGroup;
class QIcon;
class QLineEdit;

namespace parleon {

// The "Add Message" dialog over a Composer. Enter in the message box adds, whatever modifiers are
// held; no button is the default or the cancel button, so Escape leaves it open. Cancel and the
// close box discard. Opens centred on the screen; given the main window as parent, it gets no
// taskbar entry of its own.
class ComposerDialog : public QDialog {
  Q_OBJECT

 public:
  ComposerDialog(Composer& composer, MessageList& list, Boxes& boxes, const QIcon& icon,
                 QWidget* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Add();

  Composer& composer_;
  MessageList& list_;
  Boxes& boxes_;
  QLineEdit* message_box_;
  QButtonGroup* colors_;
  QButtonGroup* effects_;
};

}  // namespace parleon
