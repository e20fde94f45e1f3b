#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <deque>

#include "platform/wayland/portal_keys.h"

class QDBusPendingCallWatcher;

namespace parleon::wayland {

// The options of SelectDevices: a keyboard; from version 2 on, a grant kept until the user takes
// it back, and the token of the grant given before, when there is one.
QVariantMap SelectDevicesOptions(uint version, const QString& restore_token);

// A keyboard-only session of the desktop's remote-desktop portal (org.freedesktop.portal.Desktop
// on the session bus), kept for the program's life. It starts at the first Ready(), so a desktop
// that asks the user does so when typing begins, and is warmed up before it takes keys (the first
// keys of a new session are lost). Calls in flight together reach the desktop in any order (a
// release before its press leaves Shift down), so each key call goes out only once the one
// before it is answered, straight from that answer. Every step of the start, and every key, is
// answered within a deadline or the session fails; nothing waits inside a call.
class PortalKeyboard : public QObject, public KeysymKeyboard {
  Q_OBJECT

 public:
  // The version of the session bus's remote-desktop portal when it offers a keyboard, else 0;
  // asked within a second.
  static uint OfferedVersion();
  // The grant's token is kept in the file at restore_token_path (readable by the user only).
  PortalKeyboard(uint version, QString restore_token_path);
  ~PortalKeyboard() override;  // closes the session

  Readiness Ready() override;
  bool Send(KeysymEvent event) override;
  std::size_t Unanswered() const override { return queued_.size() + (in_flight_ ? 1 : 0); }

 private slots:
  void Responded(uint code, const QVariantMap& results);
  void Closed();
  void Tick();

 private:
  enum class Stage { kNotStarted, kCreating, kSelecting, kStarting, kWarming, kReady, kFailed };

  void Ask(const QString& method, QVariantList arguments, QVariantMap options, int deadline_ms);
  void Asked(QDBusPendingCallWatcher* watcher);
  void ListenForResponse(const QString& request_path);
  void SendNext();
  void WarmUp();
  void Fail();
  void CloseSession();

  QString SavedRestoreToken() const;
  void SaveRestoreToken(const QString& token) const;

  const uint version_;
  const QString restore_token_path_;
  Stage stage_ = Stage::kNotStarted;
  QString session_;
  QString request_path_;  // the request whose Response is awaited
  QTimer timer_;          // the deadline of the stage, or the warm-up's pace
  int warm_ups_left_ = 0;
  int tokens_ = 0;
  std::deque<KeysymEvent> queued_;  // behind the one in flight
  bool in_flight_ = false;
};

}  // namespace parleon::wayland
