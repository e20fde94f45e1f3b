#include "platform/wayland/sway_ipc.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstring>

namespace parleon::wayland {
namespace {

constexpr std::string_view kMagic = "i3-ipc";
constexpr std::size_t kHeaderSize = kMagic.size() + 2 * sizeof(std::uint32_t);
// Far above any event sway sends; a longer one means the stream is out of step.
constexpr std::uint32_t kLongestPayload = 16 * 1024 * 1024;

std::uint32_t ReadWord(const char* bytes) {
  std::uint32_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

void AppendWord(std::string& bytes, std::uint32_t word) {
  bytes.append(reinterpret_cast<const char*>(&word), sizeof word);
}

}  // namespace

std::string BindF12Command() {
  return "bindsym --no-repeat F12 " + std::string(kF12PressCommand) + "; bindsym --release F12 " +
         std::string(kF12ReleaseCommand);
}

std::string EncodeIpcMessage(std::uint32_t type, std::string_view payload) {
  std::string bytes(kMagic);
  AppendWord(bytes, static_cast<std::uint32_t>(payload.size()));
  AppendWord(bytes, type);
  return bytes.append(payload);
}

std::optional<IpcMessage> IpcReader::Next() {
  if (broken_ || buffer_.size() < kHeaderSize) return std::nullopt;
  const std::uint32_t length = ReadWord(buffer_.data() + kMagic.size());
  if (buffer_.compare(0, kMagic.size(), kMagic) != 0 || length > kLongestPayload) {
    broken_ = true;
    return std::nullopt;
  }
  if (buffer_.size() < kHeaderSize + length) return std::nullopt;
  IpcMessage message{ReadWord(buffer_.data() + kMagic.size() + sizeof length),
                     buffer_.substr(kHeaderSize, length)};
  buffer_.erase(0, kHeaderSize + length);
  return message;
}

std::optional<F12Binding> ReadF12Binding(const IpcMessage& message) {
  if (message.type != kIpcBindingEvent) return std::nullopt;
  const QJsonObject event =
      QJsonDocument::fromJson(QByteArray::fromStdString(message.payload)).object();
  if (event["change"].toString() != "run") return std::nullopt;
  const std::string command = event["binding"].toObject()["command"].toString().toStdString();
  if (command == kF12PressCommand) return F12Binding::kPress;
  if (command == kF12ReleaseCommand) return F12Binding::kRelease;
  return std::nullopt;
}

bool CommandSucceeded(const IpcMessage& message) {
  if (message.type != kIpcRunCommand) return false;
  const QJsonDocument answer = QJsonDocument::fromJson(QByteArray::fromStdString(message.payload));
  const QJsonArray results = answer.array();
  return !results.isEmpty() && std::ranges::all_of(results, [](const QJsonValue& result) {
    return result.toObject()["success"].toBool();
  });
}

}  // namespace parleon::wayland
