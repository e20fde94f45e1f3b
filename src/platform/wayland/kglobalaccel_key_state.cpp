#include "platform/wayland/kglobalaccel_key_state.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantList>

namespace parleon::wayland {
namespace {

constexpr int kAnswerTimeoutMs = 1000;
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

// Calls a method of the service's main object; the reply, or an error reply after the timeout.
QDBusMessage Call(const QString& method, const QVariantList& arguments) {
  QDBusMessage message = QDBusMessage::createMethodCall(
      kService, QStringLiteral("/kglobalaccel"), QStringLiteral("org.kde.KGlobalAccel"), method);
  message.setArguments(arguments);
  return QDBusConnection::sessionBus().call(message, QDBus::Block, kAnswerTimeoutMs);
}

bool Answered(const QDBusMessage& reply) { return reply.type() == QDBusMessage::ReplyMessage; }

// Whether this is a Plasma session whose bus has the service running: elsewhere the bus would
// start one that hears nothing.
bool InPlasmaWithService() {
  if (!qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':').contains(QStringLiteral("KDE"))) {
    return false;
  }
  const QDBusConnection bus = QDBusConnection::sessionBus();
  return bus.isConnected() && bus.interface()->isServiceRegistered(kService).value();
}

}  // namespace

std::unique_ptr<KGlobalAccelKeyState> KGlobalAccelKeyState::Connect() {
  if (!InPlasmaWithService()) return nullptr;
  if (!Answered(Call(QStringLiteral("doRegister"), {ActionId()}))) return nullptr;
  std::unique_ptr<KGlobalAccelKeyState> state(new KGlobalAccelKeyState);
  const QList<int> f12 = {Qt::Key_F12};
  const QDBusMessage set = Call(QStringLiteral("setShortcut"),
                                {ActionId(), QVariant::fromValue(f12), kSetPresentNoAutoloading});
  // The service answers the keys it gave: none when another program has F12.
  if (!Answered(set) || qdbus_cast<QList<int>>(set.arguments().value(0)) != f12) return nullptr;
  const QDBusMessage component = Call(QStringLiteral("getComponent"), {kComponent});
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
KGlobalAccelKeyState::~KGlobalAccelKeyState() { Call(QStringLiteral("unRegister"), {ActionId()}); }

void KGlobalAccelKeyState::Pressed(const QString& component, const QString& action, qlonglong) {
  if (component == kComponent && action == kAction) f12_.Press();
}

void KGlobalAccelKeyState::Released(const QString& component, const QString& action, qlonglong) {
  if (component == kComponent && action == kAction) f12_.Release();
}

}  // namespace parleon::wayland
