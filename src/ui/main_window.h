#pragma once

#include <QCoreApplication>
#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "messages/composer.h"
#include "messages/list_history.h"
#include "messages/quick_save.h"
#include "messages/recovery.h"
#include "messages/saved_state.h"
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
// text and ends the program at once, whatever else is open or running. A close with messages
// that the quick-save file lacks first asks whether to save them; a close without a user to ask
// keeps them in the recovery file, which the next start offers back.
class MainWindow : public QMainWindow, public SendView {
  Q_OBJECT

 public:
  // end_program ends the program's event loops, nested ones included, once the close step ran.
  explicit MainWindow(
      Platform& platform, std::function<void()> end_program = [] { QCoreApplication::exit(0); });
  ~MainWindow() override;

  // Closes as a logout or a termination signal does: no question is asked, and messages that
  // the quick-save file lacks go to the recovery file.
  void CloseUnattended();

  // Shows the description of send_order in the order label and reads the random delay again.
  void ShowSendOrder();

  // SendView
  void Minimise() override;
  void SetIntervalLocked(bool locked) override;
  void SetListButtonVisible(ListButton button, bool visible) override;
  void SetStartCaption(std::string_view caption) override;
  void SetWindowCaption(std::string_view caption) override;
  std::string IntervalText() const override;
  bool OwnWindowFocused() const override;
  void ShowWaitingForStartWindow(bool waiting) override;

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
  QAction* AddMenuAction(QMenu* menu, const char* name, const char* caption,
                         const QKeySequence& shortcut, std::function<void()> command);
  void SetFocusOrder();
  void LoadMainWindow();
  void LayoutMainWindow();
  void PlaceLayout();
  // Runs change on the list as one step of its history.
  void ChangeList(const std::function<void(MessageList&)>& change);
  // Saves to the quick-save file; false when that failed (and said so).
  bool QuickSaveList();
  void LoadQuickSave();
  // Whether the close may go on, after the question about messages the quick-save file lacks.
  bool MayClose();
  // Keeps the list in the recovery file when the quick-save file lacks some of it.
  void KeepUnsavedList();
  void OfferRecovery();
  // The stored place and size when enough of the window would show there, otherwise centred.
  void RestoreGeometry();
  // The close step: stores the interval and the window's place, stops sending for good, ends
  // the program. Runs once.
  void RunCloseStep();
  void OpenComposer();
  void OpenSettings();
  void OpenStartStopKey();
  void SetStartWindowOnly(bool on);
  // Makes the key the start/stop key and stores it; nothing, or why it is refused (a menu
  // shortcut of the window, or a key the desktop cannot hear).
  std::optional<std::string> TakeStartStopKey(const Hotkey& hotkey);
  void OrderLabelPress();
  void SetOrderLabelHighlight(bool highlighted);
  bool IsMenuShortcut(const QObject* watched, const QKeyEvent& event) const;
  void HandleMouseMove(QWidget* watched, const QMouseEvent& event);

  Boxes& boxes_;
  Shell& shell_;
  SettingsStore store_;
  SendSettings send_settings_;
  Composer composer_;
  QuickSave quick_save_;
  SavedState saved_state_;
  Recovery recovery_;
  TimerFactory& timers_;
  FocusWatch& focus_watch_;
  std::function<void()> end_program_;
  MainWindowLayout layout_ = DesignLayout();
  bool closed_ = false;
  bool asking_to_save_ = false;
  // Set once no user is there to answer: a logout or a termination signal.
  bool unattended_ = false;
  bool shown_before_ = false;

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
  QAction* start_window_only_ = nullptr;
  // Every change of the list goes through it.
  std::unique_ptr<ListHistory> history_;

  // Made after the controls it drives; destroyed before them.
  std::unique_ptr<SendController> controller_;
};

}  // namespace parleon
