#include "platform/wayland/kglobalaccel_key_state.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QStringList>
#include <QVariantList>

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

std::unique_ptr<KGlobalAccelKeyState> KGlobalAccelKeyState::Connect() {
  const QDeadlineTimer deadline(kStartTimeoutMs);
  if (!InPlasmaWithService(deadline)) return nullptr;
  if (!Answered(Call(QStringLiteral("doRegister"), {ActionId()}, deadline))) return nullptr;
  std::unique_ptr<KGlobalAccelKeyState> state(new KGlobalAccelKeyState);
  const QList<int> f12 = {Qt::Key_F12};
  const QDBusMessage set =
      Call(QStringLiteral("setShortcut"),
           {ActionId(), QVariant::fromValue(f12), kSetPresentNoAutoloading}, deadline);
  // The service answers the keys it gave: none when another program has F12.
  if (!Answered(set) || qdbus_cast<QList<int>>(set.arguments().value(0)) != f12) return nullptr;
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

// Gives F12 back to the windows; also after a Connect that failed half-way.
KGlobalAccelKeyState::~KGlobalAccelKeyState() {
  Call(QStringLiteral("unRegister"), {ActionId()}, QDeadlineTimer(kCloseTimeoutMs));
}

void KGlobalAccelKeyState::Pressed(const QString& component, const QString& action, qlonglong) {
  if (component == kComponent && action == kAction) f12_.Press();
}

void KGlobalAccelKeyState::Released(const QString& component, const QString& action, qlonglong) {
  if (component == kComponent && action == kAction) f12_.Release();
}

}  // namespace parleon::wayland
