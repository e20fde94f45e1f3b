#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "platform/hotkey.h"

class QKeyEvent;
class QLabel;
class QPushButton;

namespace parleon {

// The hotkey a key press stands for; nullopt for a key that cannot be one (letters, a modifier
// alone, a keypad key with Num Lock off).
std::optional<Hotkey> HotkeyOfKeyPress(int qt_key, Qt::KeyboardModifiers modifiers);

// Tools -> "Start/Stop Key...": takes one key press and shows it; OK hands it to `take`, which
// answers nothing when it has made the key the start/stop key, or why it refuses it (shown in the
// error box; the dialog stays open). Escape and Cancel keep the old key.
class StartStopKeyDialog : public QDialog {
 public:
  using Take = std::function<std::optional<std::string>(const Hotkey&)>;
  StartStopKeyDialog(const Hotkey& current, Take take,
                     std::function<void(const std::string&)> show_error, QWidget* parent);

  const Hotkey& Chosen() const { return chosen_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Accept();

  Hotkey chosen_;
  Take take_;
  std::function<void(const std::string&)> show_error_;
  QLabel* key_name_ = nullptr;
};

}  // namespace parleon
