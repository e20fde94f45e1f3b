#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/focus_watch.h"
#include "platform/hotkey.h"

// The compositor's IPC as sway and i3 speak it: messages framed as "i3-ipc", the payload's length
// and the message type (both 32-bit, the machine's byte order), then the JSON payload.
namespace parleon::wayland {

inline constexpr std::uint32_t kIpcRunCommand = 0;
inline constexpr std::uint32_t kIpcSubscribe = 2;
inline constexpr std::uint32_t kIpcGetTree = 4;
inline constexpr std::uint32_t kIpcWorkspaceEvent = 0x80000000;
inline constexpr std::uint32_t kIpcWindowEvent = 0x80000003;
inline constexpr std::uint32_t kIpcBindingEvent = 0x80000005;
inline constexpr std::uint32_t kIpcShutdownEvent = 0x80000006;
// Far above any message sway sends us; a longer one means the stream is out of step.
inline constexpr std::uint32_t kLongestIpcPayload = 16 * 1024 * 1024;

// What the hotkey's binding runs at a press and at a release: nothing, but the compositor tells
// us.
inline constexpr std::string_view kF12PressCommand = "nop parleon-f12-press";
inline constexpr std::string_view kF12ReleaseCommand = "nop parleon-f12-release";
// The key as the compositor's bindsym names it: "Ctrl+Alt+Shift+KP_5".
std::string SwayKeyName(const Hotkey& hotkey);
// Each binding first removes any binding of the key a killed instance left (that removal fails
// when there is none), then binds the key to the two commands.
std::string UnbindCommand(const Hotkey& hotkey);
std::string BindCommand(const Hotkey& hotkey);
// A reload of the configuration drops our binding (sway tells it as a workspace event); a
// shutdown ends the connection; window events tell where the keyboard focus goes.
inline constexpr std::string_view kSubscribeEvents =
    R"(["binding","workspace","window","shutdown"])";

struct IpcMessage {
  std::uint32_t type = 0;
  std::string payload;
};

std::string EncodeIpcMessage(std::uint32_t type, std::string_view payload);

// What the start of a byte stream from the compositor holds.
struct IpcFrame {
  enum class Kind {
    kMessage,     // a whole message, `size` bytes long
    kIncomplete,  // the start of one: more bytes are needed
    kBroken,      // no message (a wrong magic, a length above kLongestIpcPayload): out of step
  };
  Kind kind = Kind::kIncomplete;
  IpcMessage message;
  std::size_t size = 0;
};
IpcFrame ReadIpcFrame(std::string_view bytes);

// Cuts the byte stream from the compositor into messages; it holds at most one message's worth
// of bytes beyond what was appended last.
class IpcReader {
 public:
  // Nothing is kept once the stream is broken.
  void Append(std::string_view bytes);
  // The next whole message, or nullopt until more bytes come or once Broken().
  std::optional<IpcMessage> Next();
  bool Broken() const { return broken_; }
  // The bytes held for messages still to come.
  std::size_t Held() const { return buffer_.size() - read_; }

 private:
  std::string buffer_;
  std::size_t read_ = 0;  // the bytes of buffer_ already handed out as messages
  bool broken_ = false;
};

enum class IpcEvent { kF12Press, kF12Release, kReload, kShutdown };

// What a message tells us: a press or a release of our F12 binding, a reload of the
// configuration, the compositor's shutdown, or nothing (any other message).
std::optional<IpcEvent> ReadIpcEvent(const IpcMessage& message);

// What a message tells of the windows: which one took the keyboard focus (no id: none, as on an
// empty workspace), with the process it belongs to and whether it is an X11 one under Xwayland,
// or which one closed.
struct WindowNews {
  enum class Kind { kFocus, kClose };
  Kind kind = Kind::kFocus;
  std::optional<WindowId> window;
  std::int64_t pid = 0;
  bool x11 = false;
  bool operator==(const WindowNews&) const = default;
};
// From a window event (focus, close), a workspace event (the focus on an empty workspace) or the
// answer to get_tree (its focused node); nullopt for every other message.
std::optional<WindowNews> ReadWindowNews(const IpcMessage& message);

// Whether the message answers a command with every part of it done.
bool CommandSucceeded(const IpcMessage& message);

}  // namespace parleon::wayland
