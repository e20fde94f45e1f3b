/*
 * Has KWin run a small script that reports, over the session bus, whether the active window is an
 * X11 or a native one. Start writes the script to disk, exports this object and only then loads
 * and runs the script, as the script reports the active window the moment it starts. Each report
 * arrives in Activated, which stores the kind and runs the change handler. The destructor takes
 * back the export and the script, also when Start gives up after creating the object.
 */
#include "platform/wayland/kwin_focus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

namespace parleon::wayland {
namespace {

constexpr int kStartTimeoutMs = 1000;
const QString kKWin = QStringLiteral("org.kde.KWin");
const QString kScriptingPath = QStringLiteral("/Scripting");
const QString kScripting = QStringLiteral("org.kde.kwin.Scripting");
const QString kPluginName = QStringLiteral("parleon-focus");
const QString kObjectPath = QStringLiteral("/io/github/parleon/Focus");

// Tells the object of the bus name `service` the kind of each window made active, and of the
// active one at once. An X11 window has an X window id; a native one has none.
QString ScriptText(const QString& service) {
  // The path, interface and method named here must match kObjectPath, the class's D-Bus interface
  // name and the slot Activated, or the reports reach nothing.
  return QStringLiteral(
             "function tell() {\n"
             "  var window = workspace.activeClient;\n"
             "  callDBus('%1', '%2', 'io.github.parleon.Focus', 'Activated',\n"
             "           window ? (window.windowId ? 'x11' : 'native') : 'none');\n"
             "}\n"
             "workspace.clientActivated.connect(tell);\n"
             "tell();\n")
      .arg(service, kObjectPath);
}

// The script, in a folder of the runtime folder that only this user may enter; empty when it
// cannot be written.
QString WriteScript(const QString& service) {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (runtime.isEmpty()) return {};
  const QString folder = runtime + QStringLiteral("/parleon");
  // The permissions are set on every run, so a folder that already existed with wider ones is
  // narrowed too.
  if (!QDir().mkpath(folder) ||
      !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
    return {};
  }
  QFile script(folder + QStringLiteral("/kwin-focus.js"));
  if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      !script.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
    return {};
  }
  const QByteArray text = ScriptText(service).toUtf8();
  if (script.write(text) != text.size()) return {};
  // The file is closed as this returns, so the whole text is on disk before KWin is told to read
  // it.
  return script.fileName();
}

// Calls a method of KWin's scripting and waits for the reply until the deadline.
QDBusMessage CallScripting(const QString& method, const QVariantList& arguments,
                           const QDeadlineTimer& deadline) {
  QDBusMessage call = QDBusMessage::createMethodCall(kKWin, kScriptingPath, kScripting, method);
  call.setArguments(arguments);
  // All calls share one deadline: if unloadScript took 700 of the 1000 ms, loadScript and start
  // have 300 ms left between them.
  const auto left_ms = static_cast<int>(deadline.remainingTime());
  if (left_ms <= 0) return call.createErrorReply(QDBusError::Timeout, QString());
  return QDBusConnection::sessionBus().call(call, QDBus::Block, left_ms);
}

}  // namespace

std::unique_ptr<KWinFocus> KWinFocus::Start() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || bus.interface() == nullptr) return nullptr;
  // The owner is a unique name such as ":1.25", the form in which a message names its sender, so
  // Activated can compare the two directly.
  const QDBusReply<QString> kwin = bus.interface()->serviceOwner(kKWin);
  if (!kwin.isValid()) return nullptr;
  const QString script = WriteScript(bus.baseService());
  if (script.isEmpty()) return nullptr;
  std::unique_ptr<KWinFocus> focus(new KWinFocus(kwin.value()));
  if (!bus.registerObject(kObjectPath, focus.get(), QDBusConnection::ExportScriptableSlots)) {
    return nullptr;
  }
  const QDeadlineTimer deadline(kStartTimeoutMs);
  // The answer is ignored, as there is often nothing to unload.
  CallScripting(QStringLiteral("unloadScript"), {kPluginName}, deadline);  // a killed run's
  const QDBusMessage loaded =
      CallScripting(QStringLiteral("loadScript"), {script, kPluginName}, deadline);
  // KWin answers loadScript with the script's number, and a negative one means it was not loaded.
  // A loaded script does nothing until start is called.
  if (loaded.type() != QDBusMessage::ReplyMessage || loaded.arguments().value(0).toInt() < 0 ||
      CallScripting(QStringLiteral("start"), {}, deadline).type() != QDBusMessage::ReplyMessage) {
    return nullptr;
  }
  return focus;
}

KWinFocus::~KWinFocus() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  bus.unregisterObject(kObjectPath);
  QDBusMessage unload = QDBusMessage::createMethodCall(kKWin, kScriptingPath, kScripting,
                                                       QStringLiteral("unloadScript"));
  unload.setArguments({kPluginName});
  // Sent without waiting for an answer, so closing does not hang on a busy KWin.
  bus.send(unload);
}

void KWinFocus::Activated(const QString& kind) {
  // A direct call from within the program is ignored too, as it has no sender to compare.
  if (!calledFromDBus() || message().service() != kwin_) return;
  if (kind == QStringLiteral("x11")) {
    focused_ = FocusKind::kX11;
  } else if (kind == QStringLiteral("native")) {
    focused_ = FocusKind::kNative;
  } else {
    focused_ = FocusKind::kUnknown;
  }
  // Runs at every accepted report, even when the kind is the same as before.
  if (change_handler_) change_handler_();
}

}  // namespace parleon::wayland
