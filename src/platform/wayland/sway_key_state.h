#pragma once

#include <QLocalSocket>
#include <memory>

#include "platform/common/latched_key.h"
#include "platform/key_state.h"
#include "platform/wayland/sway_ipc.h"

namespace parleon::wayland {

// F12 through the IPC of sway (and compositors that speak its protocol): F12 is bound to tell us
// of each press and release, whichever window has the focus, and unbound again when this ends.
// The compositor then keeps F12 from the focused window.
class SwayKeyState : public KeyState {
 public:
  // Binds F12 through the socket $SWAYSOCK names; nullptr when there is none that answers, or
  // the compositor refuses the binding.
  static std::unique_ptr<SwayKeyState> Connect();
  ~SwayKeyState() override;
  bool IsF12Down() override;

 private:
  SwayKeyState() = default;
  void Write(std::uint32_t type, std::string_view payload);
  // Waits for the nth answer to a command from now on and reads it; false when none comes
  // within a second. Events read meanwhile are dropped: only while F12 is not bound.
  bool AnsweredWith(int nth, bool (*read)(const IpcMessage&));

  QLocalSocket socket_;
  IpcReader reader_;
  LatchedKey f12_;
};

}  // namespace parleon::wayland
