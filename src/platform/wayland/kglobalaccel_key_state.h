#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "platform/common/latched_key.h"
#include "platform/key_state.h"

namespace parleon::wayland {

// The hotkey through KDE's global shortcut service (kglobalaccel, on the session bus), which hears
// a key in every window of a Plasma session: the key is registered as Parleon's shortcut, each
// press and release is signalled to us, and the shortcut is removed again when this ends. The
// desktop keeps the key from the focused window meanwhile.
class KGlobalAccelKeyState : public QObject, public KeyState {
  Q_OBJECT

 public:
  // Registers the hotkey, or F12 when the service gives the hotkey to another program (as
  // SetHotkey leaves it), so that F12 held by another program does not keep the hotkey from us;
  // nullptr outside a Plasma session (XDG_CURRENT_DESKTOP), when the service is not running or
  // does not answer within a second in all, or when it gives both keys to other programs.
  static std::unique_ptr<KGlobalAccelKeyState> Connect(const Hotkey& hotkey);
  ~KGlobalAccelKeyState() override;
  // False when the service does not answer within a second or gives the key to another program;
  // the old key is then asked for again.
  bool SetHotkey(const Hotkey& hotkey) override;
  bool IsHotkeyDown() override { return key_.PollDown(); }

 private slots:
  void Pressed(const QString& component, const QString& action, qlonglong timestamp);
  void Released(const QString& component, const QString& action, qlonglong timestamp);

 private:
  KGlobalAccelKeyState() = default;
  bool ListenTo(const QString& component_path);

  Hotkey hotkey_;
  LatchedKey key_;
};

}  // namespace parleon::wayland
