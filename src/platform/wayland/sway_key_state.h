#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "platform/common/latched_key.h"
#include "platform/focus_watch.h"
#include "platform/kernel/local_socket.h"
#include "platform/key_state.h"
#include "platform/qt/local_socket.h"
#include "platform/wayland/sway_focus.h"
#include "platform/wayland/sway_ipc.h"

namespace parleon::wayland {

// The hotkey through the IPC of sway (and compositors that speak its protocol): it is bound to tell
// us of each press and release, whichever window has the focus, bound again after each reload of
// the compositor's configuration, and unbound when this ends. The compositor then keeps it from
// the focused window. Every wait on the compositor has a deadline, and a connection that breaks
// is closed: the key then reads as up, as where there is no such compositor.
class SwayKeyState : public KeyState {
 public:
  // Binds the hotkey (the one the user chose: binding F12 first would take a binding of the
  // user's own on F12 away) through the socket $SWAYSOCK names, within a second in all; nullptr
  // when there is none that answers in time, or the compositor refuses the binding. lost runs
  // once, later, should the connection break (a stream out of step, a refused binding, a
  // hang-up) while the compositor is still running.
  static std::unique_ptr<SwayKeyState> Connect(const Hotkey& hotkey, std::function<void()> lost);
  // Gives the key back, waiting at most half a second for the compositor.
  ~SwayKeyState() override;
  // Unbinds the old key and binds the new one without waiting: false only without a connection.
  // A binding the compositor refuses breaks the connection, as at a reload.
  bool SetHotkey(const Hotkey& hotkey) override;
  bool IsHotkeyDown() override;
  // The keyboard focus as the same connection's window events tell it; for as long as this
  // lives. Once the connection is gone, no window can be told.
  std::unique_ptr<FocusWatch> WatchFocus() const;

 private:
  explicit SwayKeyState(std::function<void()> lost);
  void Write(std::uint32_t type, std::string_view payload);
  void Bind();
  // Waits for the answers to every command sent so far and reads the last one; false when they
  // do not come before the deadline. Events read meanwhile are dropped: the key is not bound then,
  // or is being given back.
  bool LastAnswered(kernel::Deadline deadline);
  void ReadEvents();
  void Handle(const IpcMessage& message);
  void Answered(const IpcMessage& answer);
  // Closes the connection for good, asking the compositor to unbind the key first; tells the owner
  // when asked to (the compositor is still there).
  void Drop(bool tell);

  bool Connected() const { return socket_ && socket_->IsOpen(); }

  std::optional<LocalSocket> socket_;  // from the connection on
  IpcReader reader_;
  Hotkey hotkey_;
  LatchedKey key_;
  // One entry per command whose answer has not come yet: whether it must succeed.
  std::deque<bool> answers_due_;
  std::function<void()> lost_;
  SwayFocus focus_;
};

}  // namespace parleon::wayland
