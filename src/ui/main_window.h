#pragma once

#include <QCoreApplication>
#include <QMainWindow>
#include <functional>
#include <memory>
#include <vector>

#include "messages/composer.h"
#include "messages/quick_save.h"
#include "platform/platform.h"
#include "sending/send_controller.h"
#include "sending/send_settings.h"
#include "sending/send_view.h"
#include "settings/settings_store.h"
#include "ui/window_layout.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace parleon {

class MessageListWidget;
class TypingLimit;

// FrmMain: the message list, the control panel and the menus. Loads the settings when created,
// lays its controls out at every change of its size or state, and on closing stores the interval
// text and ends the program at once, whatever else is open or running.
class MainWindow : public QMainWindow, public SendView {
  Q_OBJECT

 public:
  // end_program ends the program's event loops, nested ones included, once the close step ran.
  explicit MainWindow(
      Platform& platform, std::function<void()> end_program = [] { QCoreApplication::exit(0); });
  ~MainWindow() override;

  // Shows the description of send_order in the order label and reads the random delay again.
  void ShowSendOrder();

  // SendView
  void Minimise() override;
  void SetIntervalLocked(bool locked) override;
  void SetListButtonVisible(ListButton button, bool visible) override;
  void SetStartCaption(std::string_view caption) override;
  void SetWindowCaption(std::string_view caption) override;
  std::string IntervalText() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void BuildFrames(QWidget* client);
  void BuildButtons();
  void BuildIntervalRow();
  void BuildMenus();
  void AddMenuAction(QMenu* menu, const char* name, const char* caption,
                     const QKeySequence& shortcut, std::function<void()> command);
  void SetFocusOrder();
  void LoadMainWindow();
  void LayoutMainWindow();
  void PlaceLayout();
  void OpenComposer();
  void OpenSettings();
  void OrderLabelPress();
  void SetOrderLabelHighlight(bool highlighted);
  bool IsMenuShortcut(const QKeyEvent& event) const;
  void HandleMouseMove(QWidget* watched, const QMouseEvent& event);

  Boxes& boxes_;
  Shell& shell_;
  SettingsStore store_;
  SendSettings send_settings_;
  Composer composer_;
  QuickSave quick_save_;
  TimerFactory& timers_;
  std::function<void()> end_program_;
  MainWindowLayout layout_ = DesignLayout();
  bool closed_ = false;

  QGroupBox* list_frame_ = nullptr;
  MessageListWidget* msg_list_ = nullptr;
  QGroupBox* control_frame_ = nullptr;
  QWidget* control_holder_ = nullptr;
  QPushButton* delete_button_ = nullptr;
  QPushButton* edit_button_ = nullptr;
  QPushButton* add_button_ = nullptr;
  QPushButton* start_button_ = nullptr;
  QLineEdit* interval_box_ = nullptr;
  TypingLimit* interval_limit_ = nullptr;
  QLabel* order_label_ = nullptr;
  std::vector<QAction*> menu_actions_;

  // Made after the controls it drives; destroyed before them.
  std::unique_ptr<SendController> controller_;
};

}  // namespace parleon
