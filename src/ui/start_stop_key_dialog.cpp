/*
 * Turns key presses into a Hotkey and offers the last one to the caller. Each press that
 * HotkeyOfKeyPress can translate replaces chosen_ and the name on show, while other keys go on to
 * QDialog. OK leads to Accept, which hands chosen_ to take_ and closes the dialog only if no
 * refusal comes back, so the user can press another key and try again.
 */
#include "ui/start_stop_key_dialog.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace parleon {
namespace {

constexpr char kTitle[] = "Start/Stop Key";
constexpr char kPrompt[] =
    "Press the key that starts and stops sending (a function key, Pause, Scroll Lock, Insert or "
    "a keypad key, with or without Ctrl, Alt and Shift).";

// Keypad digits and signs have the same Qt codes as those of the main keys, so the caller must
// check KeypadModifier first.
std::optional<HotkeyKey> KeypadKeyOf(int qt_key) {
  if (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) {
    // Needs kKeypad0 to kKeypad9 to be consecutive, as Qt's digit codes are: Key_7 gives kKeypad0
    // + 7.
    return static_cast<HotkeyKey>(static_cast<int>(HotkeyKey::kKeypad0) + qt_key - Qt::Key_0);
  }
  switch (qt_key) {
    case Qt::Key_Period:
      return HotkeyKey::kKeypadDecimal;
    case Qt::Key_Plus:
      return HotkeyKey::kKeypadAdd;
    case Qt::Key_Minus:
      return HotkeyKey::kKeypadSubtract;
    case Qt::Key_Asterisk:
      return HotkeyKey::kKeypadMultiply;
    case Qt::Key_Slash:
      return HotkeyKey::kKeypadDivide;
    default:
      return std::nullopt;
  }
}

std::optional<HotkeyKey> OtherKeyOf(int qt_key) {
  if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F24) {
    // Needs kF1 to kF24 to be consecutive: Key_F9 gives kF1 + 8.
    return static_cast<HotkeyKey>(static_cast<int>(HotkeyKey::kF1) + qt_key - Qt::Key_F1);
  }
  switch (qt_key) {
    case Qt::Key_Pause:
      return HotkeyKey::kPause;
    case Qt::Key_ScrollLock:
      return HotkeyKey::kScrollLock;
    case Qt::Key_Insert:
      return HotkeyKey::kInsert;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<Hotkey> HotkeyOfKeyPress(int qt_key, Qt::KeyboardModifiers modifiers) {
  // The modifier alone tells the two 5 keys apart: the keypad's becomes a hotkey, while the main
  // row's goes to OtherKeyOf and gives nullopt.
  const std::optional<HotkeyKey> key =
      modifiers.testFlag(Qt::KeypadModifier) ? KeypadKeyOf(qt_key) : OtherKeyOf(qt_key);
  if (!key) return std::nullopt;
  // The flags go in the order Ctrl, Alt, Shift: Ctrl+Shift+F5 gives true, false, true.
  return Hotkey{*key, modifiers.testFlag(Qt::ControlModifier), modifiers.testFlag(Qt::AltModifier),
                modifiers.testFlag(Qt::ShiftModifier)};
}

StartStopKeyDialog::StartStopKeyDialog(const Hotkey& current, Take take,
                                       std::function<void(const std::string&)> show_error,
                                       QWidget* parent)
    : QDialog(parent),
      chosen_(current),
      take_(std::move(take)),
      show_error_(std::move(show_error)) {
  setObjectName(QStringLiteral("FrmStartStopKey"));
  setWindowTitle(QString::fromLatin1(kTitle));
  auto* layout = new QVBoxLayout(this);
  auto* prompt = new QLabel(QString::fromLatin1(kPrompt), this);
  prompt->setWordWrap(true);
  layout->addWidget(prompt);
  // chosen_ starts from the same key, so OK without a key press offers the current key to take_
  // again.
  key_name_ = new QLabel(QString::fromStdString(HotkeyName(current)), this);
  key_name_->setObjectName(QStringLiteral("KeyName"));
  key_name_->setAlignment(Qt::AlignCenter);
  layout->addWidget(key_name_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("CmdOK"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CmdCancel"));
  // The key press is the input: no button takes the keyboard focus, so that Space and Enter
  // reach no button by accident.
  for (QAbstractButton* button : buttons->buttons()) button->setFocusPolicy(Qt::NoFocus);
  // Goes to Accept and not straight to QDialog::accept, so that take_ can refuse the key first.
  connect(buttons, &QDialogButtonBox::accepted, this, &StartStopKeyDialog::Accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void StartStopKeyDialog::keyPressEvent(QKeyEvent* event) {
  // Enter is no hotkey even on the keypad, so it falls through to QDialog and confirms.
  if (const std::optional<Hotkey> hotkey = HotkeyOfKeyPress(event->key(), event->modifiers())) {
    chosen_ = *hotkey;
    key_name_->setText(QString::fromStdString(HotkeyName(chosen_)));
    return;
  }
  QDialog::keyPressEvent(event);  // Escape closes, Enter is OK
}

void StartStopKeyDialog::Accept() {
  if (const std::optional<std::string> refusal = take_(chosen_)) {
    show_error_(*refusal);
    return;
  }
  accept();
}

}  // namespace parleon
