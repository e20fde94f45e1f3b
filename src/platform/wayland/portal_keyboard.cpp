/*
 * Types keysyms through a session of the desktop's remote-desktop portal, without blocking once
 * the session is being set up. The first call of Ready starts a chain in which each Response
 * signal triggers the next request: CreateSession, SelectDevices, Start, then a short warm-up with
 * Shift. Only after that does Send accept events, which go out one at a time from a queue. The
 * stage tells each callback what its answer means, and one timer serves as deadline and as warm-up
 * pace. An error at any step ends in Fail, which is final for the object. The event loop must run
 * for any of this to advance.
 */
#include "platform/wayland/portal_keyboard.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <optional>

namespace parleon::wayland {
namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kRemoteDesktop = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");
// One bit of a mask: a portal offering 3 has the keyboard among its devices, one offering 2 does
// not.
constexpr uint kKeyboardDevice = 1;
constexpr uint kFirstVersionThatPersists = 2;
constexpr uint kPersistUntilRevoked = 2;
// Bounds what is read from the token file, whatever its size.
constexpr qint64 kMostTokenBytes = 4096;

constexpr int kOfferedTimeoutMs = 1000;
// The portal answers these at once; Start may wait for the user's answer to a question.
constexpr int kSetupDeadlineMs = 5000;
constexpr int kStartDeadlineMs = 120000;
constexpr int kKeyDeadlineMs = 2000;
// Shift presses and releases before the first key, and the time between two of them.
constexpr int kWarmUpEvents = 6;
// Six events, each followed by this pause, make the warm-up last at least 300 ms.
constexpr int kWarmUpPaceMs = 50;
constexpr int kShiftKeycode = 42;  // evdev

QDBusMessage PortalCall(const QString& method, const QVariantList& arguments) {
  QDBusMessage call = QDBusMessage::createMethodCall(kPortal, kPortalPath, kRemoteDesktop, method);
  call.setArguments(arguments);
  return call;
}

// Where the portal puts the request of this token: known before the call, so that no Response
// can come before we listen for it.
QString RequestPath(const QString& token) {
  // For the bus name ":1.42" and the token "parleon1" the path ends in "/request/1_42/parleon1":
  // the colon goes and the dot becomes an underscore, as object paths allow neither.
  QString sender = QDBusConnection::sessionBus().baseService().mid(1);
  sender.replace(u'.', u'_');
  return kPortalPath + QStringLiteral("/request/") + sender + u'/' + token;
}

}  // namespace

QVariantMap SelectDevicesOptions(uint version, const QString& restore_token) {
  QVariantMap options{{QStringLiteral("types"), kKeyboardDevice}};
  // A version 1 portal gets the device type alone, even when a token is saved.
  if (version < kFirstVersionThatPersists) return options;
  options.insert(QStringLiteral("persist_mode"), kPersistUntilRevoked);
  if (!restore_token.isEmpty()) options.insert(QStringLiteral("restore_token"), restore_token);
  return options;
}

// Blocks for at most a second over both properties. Zero means that typing is not offered, so a
// portal that offers it but gives no version, or gives 0, counts as version 1.
uint PortalKeyboard::OfferedVersion() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return 0;
  const QDeadlineTimer deadline(kOfferedTimeoutMs);
  auto property = [&bus, &deadline](const QString& name) -> std::optional<uint> {
    QDBusMessage get = QDBusMessage::createMethodCall(
        kPortal, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get.setArguments({kRemoteDesktop, name});
    const auto left_ms = static_cast<int>(deadline.remainingTime());
    if (left_ms <= 0) return std::nullopt;
    const QDBusMessage reply = bus.call(get, QDBus::Block, left_ms);
    if (reply.type() != QDBusMessage::ReplyMessage) return std::nullopt;
    return reply.arguments().value(0).value<QDBusVariant>().variant().toUInt();
  };
  const std::optional<uint> types = property(QStringLiteral("AvailableDeviceTypes"));
  if (!types || (*types & kKeyboardDevice) == 0) return 0;
  return std::max(property(QStringLiteral("version")).value_or(1), 1U);
}

PortalKeyboard::PortalKeyboard(uint version, QString restore_token_path)
    : version_(version), restore_token_path_(std::move(restore_token_path)) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &PortalKeyboard::Tick);
}

PortalKeyboard::~PortalKeyboard() { CloseSession(); }

// Meant to be polled: the first call starts the session, later ones only report how far it is. A
// failed start is not tried again.
KeysymKeyboard::Readiness PortalKeyboard::Ready() {
  if (stage_ == Stage::kNotStarted) {
    if (!QDBusConnection::sessionBus().isConnected()) {
      stage_ = Stage::kFailed;
    } else {
      stage_ = Stage::kCreating;
      Ask(QStringLiteral("CreateSession"), {},
          {{QStringLiteral("session_handle_token"), QStringLiteral("parleon")}}, kSetupDeadlineMs);
    }
  }
  if (stage_ == Stage::kReady) return Readiness::kReady;
  return stage_ == Stage::kFailed ? Readiness::kFailed : Readiness::kStarting;
}

// True means only that the event was queued. If the portal rejects it later, Ready reports the
// failure and further calls return false.
bool PortalKeyboard::Send(KeysymEvent event) {
  if (stage_ != Stage::kReady) return false;
  queued_.push_back(event);
  if (!in_flight_) SendNext();
  return true;
}

// Needs a non-empty queue and no call in flight. Waiting for each answer keeps presses and
// releases in order.
void PortalKeyboard::SendNext() {
  const KeysymEvent event = queued_.front();
  queued_.pop_front();
  in_flight_ = true;
  // The portal's method takes the keysym as a signed integer and the state as an unsigned one,
  // hence the cast and the suffixes.
  const QDBusPendingCall call = QDBusConnection::sessionBus().asyncCall(
      PortalCall(QStringLiteral("NotifyKeyboardKeysym"),
                 {QVariant::fromValue(QDBusObjectPath(session_)), QVariantMap(),
                  static_cast<int>(event.keysym), event.pressed ? 1U : 0U}),
      kKeyDeadlineMs);
  // Being a child of this object, the watcher goes with it, so the callback never runs on a
  // destroyed keyboard.
  auto* watcher = new QDBusPendingCallWatcher(call, this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
    done->deleteLater();
    in_flight_ = false;
    if (done->isError()) {
      Fail();
    } else if (!queued_.empty() && stage_ == Stage::kReady) {
      SendNext();
    }
  });
}

// Calls a method that answers through a Request object, whose Response moves the start on.
void PortalKeyboard::Ask(const QString& method, QVariantList arguments, QVariantMap options,
                         int deadline_ms) {
  // A fresh number for each request gives each its own path: parleon1 for CreateSession, parleon2
  // for SelectDevices, parleon3 for Start.
  const QString token = QStringLiteral("parleon%1").arg(++tokens_);
  options.insert(QStringLiteral("handle_token"), token);
  ListenForResponse(RequestPath(token));
  arguments.append(options);
  // This deadline covers the wait for the Response and replaces that of the step before; the
  // timeout of the call below covers only the method's immediate reply.
  timer_.start(deadline_ms);
  const QDBusPendingCall call =
      QDBusConnection::sessionBus().asyncCall(PortalCall(method, arguments), kSetupDeadlineMs);
  auto* watcher = new QDBusPendingCallWatcher(call, this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, &PortalKeyboard::Asked);
}

// The reply carries just the request's path; the outcome comes with the Response signal.
void PortalKeyboard::Asked(QDBusPendingCallWatcher* watcher) {
  watcher->deleteLater();
  const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
  if (reply.isError()) {
    Fail();
    return;
  }
  // A portal older than request tokens puts the request elsewhere.
  if (reply.value().path() != request_path_) ListenForResponse(reply.value().path());
}

void PortalKeyboard::ListenForResponse(const QString& request_path) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  // Only one request is listened to at a time, so a late signal of an earlier one is not taken for
  // the answer to the current step.
  if (!request_path_.isEmpty()) {
    bus.disconnect(kPortal, request_path_, kRequest, QStringLiteral("Response"), this,
                   SLOT(Responded(uint, QVariantMap)));
  }
  request_path_ = request_path;
  bus.connect(kPortal, request_path_, kRequest, QStringLiteral("Response"), this,
              SLOT(Responded(uint, QVariantMap)));
}

void PortalKeyboard::Responded(uint code, const QVariantMap& results) {
  // Zero is success; any other code, such as the user's refusal, ends the start.
  if (code != 0) {
    Fail();
    return;
  }
  switch (stage_) {
    case Stage::kCreating:
      session_ = results.value(QStringLiteral("session_handle")).toString();
      // The portal may end the session at any time, so this is listened for from the moment the
      // session has a path.
      QDBusConnection::sessionBus().connect(kPortal, session_, kSession, QStringLiteral("Closed"),
                                            this, SLOT(Closed()));
      stage_ = Stage::kSelecting;
      Ask(QStringLiteral("SelectDevices"), {QVariant::fromValue(QDBusObjectPath(session_))},
          SelectDevicesOptions(version_, SavedRestoreToken()), kSetupDeadlineMs);
      break;
    case Stage::kSelecting:
      stage_ = Stage::kStarting;
      Ask(QStringLiteral("Start"), {QVariant::fromValue(QDBusObjectPath(session_)), QString()}, {},
          kStartDeadlineMs);
      break;
    case Stage::kStarting:
      // Start can succeed without the keyboard having been granted, and such a session could not
      // type.
      if ((results.value(QStringLiteral("devices")).toUInt() & kKeyboardDevice) == 0) {
        Fail();
        return;
      }
      // The new token replaces the saved one and is offered at the next session's SelectDevices;
      // without one the file stays as it is.
      if (results.contains(QStringLiteral("restore_token"))) {
        SaveRestoreToken(results.value(QStringLiteral("restore_token")).toString());
      }
      stage_ = Stage::kWarming;
      warm_ups_left_ = kWarmUpEvents;
      WarmUp();
      break;
    default:
      break;
  }
}

// A press or release of the left Shift by its key code, which needs no keymap: types nothing,
// and wakes the new session up. Each waits for the answer to the one before, as keys do.
void PortalKeyboard::WarmUp() {
  timer_.stop();  // the start's deadline, or the pace
  // Counting down from 6, even numbers press and odd ones release, so the warm-up begins with a
  // press and ends, at 1, with Shift released.
  const bool pressed = warm_ups_left_ % 2 == 0;
  --warm_ups_left_;
  const QDBusPendingCall call = QDBusConnection::sessionBus().asyncCall(
      PortalCall(QStringLiteral("NotifyKeyboardKeycode"),
                 {QVariant::fromValue(QDBusObjectPath(session_)), QVariantMap(), kShiftKeycode,
                  pressed ? 1U : 0U}),
      kKeyDeadlineMs);
  auto* watcher = new QDBusPendingCallWatcher(call, this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
    done->deleteLater();
    if (done->isError()) {
      Fail();
    } else if (stage_ == Stage::kWarming) {
      // The pause starts at the answer, not at the sending, and Tick then sends the next event or
      // declares the session ready.
      timer_.start(kWarmUpPaceMs);
    }
  });
}

void PortalKeyboard::Tick() {
  if (stage_ != Stage::kWarming) {
    Fail();  // the stage's deadline passed
  } else if (warm_ups_left_ > 0) {
    WarmUp();
  } else {
    stage_ = Stage::kReady;
  }
}

void PortalKeyboard::Closed() { Fail(); }

// A missing or unreadable file gives an empty token, which SelectDevicesOptions leaves out.
QString PortalKeyboard::SavedRestoreToken() const {
  QFile file(restore_token_path_);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.read(kMostTokenBytes)).trimmed();
}

// Readable by the user only, as the grant lets a program type without asking.
void PortalKeyboard::SaveRestoreToken(const QString& token) const {
  QDir().mkpath(QFileInfo(restore_token_path_).path());
  QFile file(restore_token_path_);
  // The permissions are narrowed while the file is still empty, so the token is never in it under
  // wider ones. A failure is not reported, as typing in this session does not depend on the token.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
    return;
  }
  file.write(token.toUtf8());
}

// Reached from several callbacks, so a second call does nothing. With the stage set, a late
// Response falls through the switch in Responded, and the answer to a key still in flight sends no
// further key.
void PortalKeyboard::Fail() {
  if (stage_ == Stage::kFailed) return;
  stage_ = Stage::kFailed;
  timer_.stop();
  queued_.clear();
  CloseSession();
}

void PortalKeyboard::CloseSession() {
  // Empty before CreateSession is answered and after a close, so the destructor sends no second
  // Close after a failure.
  if (session_.isEmpty()) return;
  QDBusConnection::sessionBus().send(
      QDBusMessage::createMethodCall(kPortal, session_, kSession, QStringLiteral("Close")));
  session_.clear();
}

}  // namespace parleon::wayland
