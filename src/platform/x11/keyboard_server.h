#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/x11/keyboard_view.h"
#include "platform/x11/spare_batches.h"
#include "platform/x11/target_profile.h"

namespace parleon::x11 {

inline constexpr std::string_view kConnectionLostText =
    "Typing stopped: the connection to the X display was lost.";

// What stays in effect while a message is typed, once the user's modifiers are set aside.
struct TypingModifiers {
  int group = 0;
  std::uint32_t active = 0;
};

// The X server as the key sender uses it: its keymap, its synthetic keyboard and the pings to
// the focused window. Kept apart from the typing so that a recording fake can stand in for it.
class KeyboardServer {
 public:
  virtual ~KeyboardServer() = default;

  // Why nothing can be typed (no display, an extension missing, the connection lost); nullopt
  // while typing can go on.
  virtual std::optional<std::string_view> Unusable() const = 0;
  // The profile of the window that has the keyboard focus.
  virtual TargetProfile FocusProfile() = 0;
  // Releases the modifier keys the user holds and lifts latches and locks but Num Lock's;
  // returns what stays in effect all the same (a key held on another device).
  virtual TypingModifiers SetUserModifiersAside() = 0;
  // Holds, latches and locks again what the last SetUserModifiersAside set aside.
  virtual void PutUserModifiersBack() = 0;
  // The server's keymap as it is now, seen in the group, with the spare keycodes of `ours` (and
  // those a killed run left) that still hold what was put on them read as free; nullopt when it
  // cannot be read.
  virtual std::optional<KeymapView> ReadKeymap(std::span<const SpareKey> ours,
                                               const TypingModifiers& modifiers) = 0;
  // Whether another client changed the keymap since it was last read or changed here.
  virtual bool KeymapChanged() = 0;
  // In one change of the server's current keymap, empties the keycodes of `mapped` (and those a
  // killed run left) that still hold what was put on them and puts `wanted` on theirs; the
  // keycodes changed are recorded on the display, for a later start to give back should this
  // run be killed. False when the server refused the change.
  virtual bool RemapSpares(std::span<const SpareKey> mapped, std::span<const SpareKey> wanted) = 0;
  // Queues a synthetic press or release of the key.
  virtual void SendKeyEvent(int keycode, bool press) = 0;
  // Sends what is queued.
  virtual void Flush() = 0;
  // Sends what is queued and waits until the server has handled it.
  virtual void Sync() = 0;
  // Pings the focused window, or its nearest ancestor that takes pings; false when none does.
  virtual bool Ping() = 0;
  // Pings the window pinged last once more.
  virtual void PingAgain() = 0;
  // Whether that window has answered the last ping, waiting up to `wait_ms` for it.
  virtual bool PingAnswered(int wait_ms) = 0;
  // Stops listening for answers.
  virtual void EndPing() = 0;
  // Watches how much the focused window's client has not yet read of what the server sent it,
  // where the kernel shows it, from now on (the focus may have moved since the last call); false
  // when it cannot be seen (a client on another machine, one whose process the server does not
  // tell, one this user may not look at).
  virtual bool WatchFocusInput() = 0;
  // The bytes the watched client has not read yet; nullopt when none is watched or it has gone.
  virtual std::optional<std::size_t> FocusInputUnread() = 0;
  // Whether the watched client has read everything and is back where it waits for input (its
  // event loop at rest), so has handled every event it read; false while it works, or while
  // where it rests is still being learnt; nullopt when that cannot be seen.
  virtual std::optional<bool> FocusClientIdle() = 0;
  // Whether an X input method server is registered, which may turn the target's keys into
  // characters in a process of its own, after the target has read them.
  virtual bool InputMethodServerRuns() = 0;
  // A steady clock, in milliseconds.
  virtual std::int64_t NowMs() const = 0;
};

}  // namespace parleon::x11
