#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The compositor's IPC as sway and i3 speak it: messages framed as "i3-ipc", the payload's length
// and the message type (both 32-bit, the machine's byte order), then the JSON payload.
namespace parleon::wayland {

inline constexpr std::uint32_t kIpcRunCommand = 0;
inline constexpr std::uint32_t kIpcSubscribe = 2;
inline constexpr std::uint32_t kIpcBindingEvent = 0x80000005;

// What the F12 binding runs at a press and at a release: nothing, but the compositor tells us.
inline constexpr std::string_view kF12PressCommand = "nop parleon-f12-press";
inline constexpr std::string_view kF12ReleaseCommand = "nop parleon-f12-release";
// Each start first removes any binding of F12 a killed instance left (that removal fails when
// there is none), then binds F12 to the two commands.
inline constexpr std::string_view kUnbindF12 = "unbindsym F12; unbindsym --release F12";
std::string BindF12Command();
inline constexpr std::string_view kSubscribeBindings = R"(["binding"])";

struct IpcMessage {
  std::uint32_t type = 0;
  std::string payload;
};

std::string EncodeIpcMessage(std::uint32_t type, std::string_view payload);

// Cuts the byte stream from the compositor into messages.
class IpcReader {
 public:
  void Append(std::string_view bytes) { buffer_ += bytes; }
  // The next whole message, or nullopt until more bytes come. Broken() once the stream holds
  // something that is no message; nothing is read after that.
  std::optional<IpcMessage> Next();
  bool Broken() const { return broken_; }

 private:
  std::string buffer_;
  bool broken_ = false;
};

enum class F12Binding { kPress, kRelease };

// What a message says of our F12 bindings: a press, a release, or nothing (any other message).
std::optional<F12Binding> ReadF12Binding(const IpcMessage& message);

// Whether the message answers a command with every part of it done.
bool CommandSucceeded(const IpcMessage& message);

}  // namespace parleon::wayland
