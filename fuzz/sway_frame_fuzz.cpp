// Any bytes as the stream from sway's IPC socket: each frame read is exactly the bytes it was
// encoded from, no payload is longer than the limit, the reader gives the same messages however
// the stream is cut, holds no more than one frame's worth, and once broken stays broken; reading
// the messages as events or answers never fails.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/wayland/sway_ipc.h"

namespace {

using parleon::wayland::IpcFrame;
using parleon::wayland::IpcMessage;
using parleon::wayland::IpcReader;

constexpr std::size_t kHeaderSize = 14;

void Check(bool holds) {
  if (!holds) std::abort();
}

// The messages at the start of the stream, frame by frame; whether it ends out of step.
bool ReadFrames(std::string_view stream, std::vector<IpcMessage>& messages) {
  for (;;) {
    const IpcFrame frame = parleon::wayland::ReadIpcFrame(stream);
    if (frame.kind != IpcFrame::Kind::kMessage) return frame.kind == IpcFrame::Kind::kBroken;
    Check(frame.size == kHeaderSize + frame.message.payload.size());
    Check(frame.message.payload.size() <= parleon::wayland::kLongestIpcPayload);
    Check(parleon::wayland::EncodeIpcMessage(frame.message.type, frame.message.payload) ==
          stream.substr(0, frame.size));
    messages.push_back(frame.message);
    stream.remove_prefix(frame.size);
  }
}

void Drain(IpcReader& reader, std::vector<IpcMessage>& messages) {
  while (std::optional<IpcMessage> message = reader.Next()) messages.push_back(*message);
  Check(reader.Held() <= kHeaderSize + parleon::wayland::kLongestIpcPayload);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte says where the stream is cut in two.
  const std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t cut = data[0] % (stream.size() + 1);

  std::vector<IpcMessage> framed;
  const bool broken = ReadFrames(stream, framed);

  IpcReader reader;
  std::vector<IpcMessage> read;
  reader.Append(stream.substr(0, cut));
  Drain(reader, read);
  reader.Append(stream.substr(cut));
  Drain(reader, read);
  Check(reader.Broken() == broken);
  if (broken) Check(reader.Held() == 0);
  Check(read.size() == framed.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    Check(read[i].type == framed[i].type && read[i].payload == framed[i].payload);
    parleon::wayland::ReadIpcEvent(read[i]);
    parleon::wayland::CommandSucceeded(read[i]);
  }
  return 0;
}
