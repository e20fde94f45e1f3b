#pragma once

#include <QDialog>
#include <functional>

#include "platform/boxes.h"
#include "sending/send_settings.h"
#include "settings/settings_store.h"

class QButtonGroup;
class QIcon;
class QLineEdit;

namespace parleon {
class TypingLimit;
}

namespace parleon {

// The Settings dialog: the send order and the random delay. Built afresh for each opening; OK
// applies and stores, Cancel and the close box discard. Opens centred on the screen; given the
// main window as parent, it gets no taskbar entry of its own.
class SettingsDialog : public QDialog {
  Q_OBJECT

 public:
  // show_send_order is the main window's ShowSendOrder, called by OK after the writes; icon is the
  // main window's.
  SettingsDialog(SendSettings& settings, SettingsStore& store, Boxes& boxes,
                 std::function<void()> show_send_order, const QIcon& icon,
                 QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void BuildControls();
  void Load();
  void Ok();

  SendSettings& settings_;
  SettingsStore& store_;
  Boxes& boxes_;
  std::function<void()> show_send_order_;
  QButtonGroup* orders_ = nullptr;
  QLineEdit* delay_box_ = nullptr;
  TypingLimit* delay_limit_ = nullptr;
};

}  // namespace parleon
