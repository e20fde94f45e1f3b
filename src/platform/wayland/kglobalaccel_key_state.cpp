#include "platform/wayland/kglobalaccel_key_state.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace parleon::wayland {
namespace {

// How long the start may wait for the service in all, and the close step for its last answer.
constexpr int kStartTimeoutMs = 1000;
constexpr int kCloseTimeoutMs = 500;
const QString kService = QStringLiteral("org.kde.kglobalaccel");
const QString kComponentInterface = QStringLiteral("org.kde.kglobalaccel.Component");
const QString kComponent = QStringLiteral("parleon");
const QString kAction = QStringLiteral("toggle");
// The service's flags for setShortcut: the shortcut is present now, and not one stored earlier.
constexpr uint kSetPresentNoAutoloading = 0x2 | 0x4;

// The component, the action, and the names the desktop's shortcut settings show for them.
QStringList ActionId() {
  return {kComponent, kAction, QStringLiteral("Parleon"), QStringLiteral("Start or stop sending")};
}

// Sends the call and waits for its reply until the deadline; an error reply after it.
QDBusMessage CallWithin(const QDBusMessage& call, const QDeadlineTimer& deadline) {
  const auto left_ms = static_cast<int>(deadline.remainingTime());
  if (left_ms <= 0) return call.createErrorReply(QDBusError::Timeout, QString());
  return QDBusConnection::sessionBus().call(call, QDBus::Block, left_ms);
}

// Calls a method of the service's main object.
QDBusMessage Call(const QString& method, const QVariantList& arguments,
                  const QDeadlineTimer& deadline) {
  QDBusMessage call = QDBusMessage::createMethodCall(
      kService, QStringLiteral("/kglobalaccel"), QStringLiteral("org.kde.KGlobalAccel"), method);
  call.setArguments(arguments);
  return CallWithin(call, deadline);
}

bool Answered(const QDBusMessage& reply) { return reply.type() == QDBusMessage::ReplyMessage; }

// Qt's modifier bits, as the service's integer key codes carry them.
constexpr int kKeypad = Qt::KeypadModifier, kCtrl = Qt::ControlModifier, kAlt = Qt::AltModifier,
              kShift = Qt::ShiftModifier;

int QtKeyOf(HotkeyKey key) {
  if (const std::optional<int> index = FunctionKeyIndex(key)) return Qt::Key_F1 + *index;
  if (const std::optional<int> index = KeypadDigitIndex(key)) {
    return kKeypad | (Qt::Key_0 + *index);
  }
  switch (key) {
    case HotkeyKey::kPause:
      return Qt::Key_Pause;
    case HotkeyKey::kScrollLock:
      return Qt::Key_ScrollLock;
    case HotkeyKey::kInsert:
      return Qt::Key_Insert;
    case HotkeyKey::kKeypadDecimal:
      return kKeypad | Qt::Key_Period;
    case HotkeyKey::kKeypadAdd:
      return kKeypad | Qt::Key_Plus;
    case HotkeyKey::kKeypadSubtract:
      return kKeypad | Qt::Key_Minus;
    case HotkeyKey::kKeypadMultiply:
      return kKeypad | Qt::Key_Asterisk;
    case HotkeyKey::kKeypadDivide:
      return kKeypad | Qt::Key_Slash;
    default:
      return Qt::Key_F12;
  }
}

// The key with its modifiers, as a shortcut of the service.
int QtKeyCodeOf(const Hotkey& hotkey) {
  return QtKeyOf(hotkey.key) | (hotkey.ctrl ? kCtrl : 0) | (hotkey.alt ? kAlt : 0) |
         (hotkey.shift ? kShift : 0);
}

// Asks the service for the key as the shortcut; false when it does not answer in time or gives
// the key to another program (it answers the keys it gave).
bool TakeShortcut(const Hotkey& hotkey, const QDeadlineTimer& deadline) {
  const QList<int> keys = {QtKeyCodeOf(hotkey)};
  const QDBusMessage set =
      Call(QStringLiteral("setShortcut"),
           {ActionId(), QVariant::fromValue(keys), kSetPresentNoAutoloading}, deadline);
  return Answered(set) && qdbus_cast<QList<int>>(set.arguments().value(0)) == keys;
}

// Whether this is a Plasma session whose bus has the service running: elsewhere the bus would
// start one that hears nothing.
bool InPlasmaWithService(const QDeadlineTimer& deadline) {
  if (!qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':').contains(QStringLiteral("KDE")) ||
      !QDBusConnection::sessionBus().isConnected()) {
    return false;
  }
  QDBusMessage has_owner = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
  has_owner.setArguments({kService});
  const QDBusMessage reply = CallWithin(has_owner, deadline);
  return Answered(reply) && reply.arguments().value(0).toBool();
}

}  // namespace

std::unique_ptr<KGlobalAccelKeyState> KGlobalAccelKeyState::Connect(const Hotkey& hotkey) {
  const QDeadlineTimer deadline(kStartTimeoutMs);
  if (!InPlasmaWithService(deadline)) return nullptr;
  if (!Answered(Call(QStringLiteral("doRegister"), {ActionId()}, deadline))) return nullptr;
  std::unique_ptr<KGlobalAccelKeyState> state(new KGlobalAccelKeyState);
  if (TakeShortcut(hotkey, deadline)) {
    state->hotkey_ = hotkey;
  } else if (!TakeShortcut(state->hotkey_, deadline)) {
    return nullptr;
  }
  const QDBusMessage component = Call(QStringLiteral("getComponent"), {kComponent}, deadline);
  if (!Answered(component)) return nullptr;
  if (!state->ListenTo(component.arguments().value(0).value<QDBusObjectPath>().path())) {
    return nullptr;
  }
  return state;
}

bool KGlobalAccelKeyState::ListenTo(const QString& component_path) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  return bus.connect(kService, component_path, kComponentInterface,
                     QStringLiteral("globalShortcutPressed"), this,
                     SLOT(Pressed(QString, QString, qlonglong))) &&
         bus.connect(kService, component_path, kComponentInterface,
                     QStringLiteral("globalShortcutReleased"), this,
                     SLOT(Released(QString, QString, qlonglong)));
}

// Gives the key back to the windows; also after a Connect that failed half-way.
KGlobalAccelKeyState::~KGlobalAccelKeyState() {
  Call(QStringLiteral("unRegister"), {ActionId()}, QDeadlineTimer(kCloseTimeoutMs));
}

bool KGlobalAccelKeyState::SetHotkey(const Hotkey& hotkey) {
  if (hotkey == hotkey_) return true;
  if (!TakeShortcut(hotkey, QDeadlineTimer(kStartTimeoutMs))) {
    // The service may have dropped the old key on the way; it is asked for it again.
    TakeShortcut(hotkey_, QDeadlineTimer(kStartTimeoutMs));
    return false;
  }
  hotkey_ = hotkey;
  key_.Release();
  return true;
}

void KGlobalAccelKeyState::Pressed(const QString& component, const QString& action, qlonglong) {
  if (component == kComponent && action == kAction) key_.Press();
}

void KGlobalAccelKeyState::Released(const QString& component, const QString& action, qlonglong) {
  if (component == kComponent && action == kAction) key_.Release();
}

}  // namespace parleon::wayland
