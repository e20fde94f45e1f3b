/*
 * Speaks sway's IPC protocol: builds commands and messages, cuts the incoming byte stream into
 * messages and reads meaning out of their JSON. Bytes go into IpcReader::Append, Next hands out
 * one whole message at a time through ReadIpcFrame, and the caller passes it to ReadIpcEvent,
 * ReadWindowNews or CommandSucceeded according to what it waits for. Payloads that are not the
 * expected JSON yield no event, no news or no success, while a bad header breaks the reader for
 * good.
 */
#include "platform/wayland/sway_ipc.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "platform/common/hotkey_keysym.h"

namespace parleon::wayland {
namespace {

constexpr std::string_view kMagic = "i3-ipc";
// Magic, payload length and type: 6 + 2 * 4 = 14 bytes.
constexpr std::size_t kHeaderSize = kMagic.size() + 2 * sizeof(std::uint32_t);

// Copied with memcpy because the word may lie unaligned in the buffer; the protocol uses the
// machine's own byte order. The caller makes sure that four bytes are there.
std::uint32_t ReadWord(std::string_view bytes) {
  std::uint32_t word;
  std::memcpy(&word, bytes.data(), sizeof word);
  return word;
}

void AppendWord(std::string& bytes, std::uint32_t word) {
  bytes.append(reinterpret_cast<const char*>(&word), sizeof word);
}

// Text that is no JSON object gives an empty one, in which every lookup yields a default, so
// callers need no check of their own.
QJsonObject ReadObject(const std::string& payload) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(payload)).object();
}

std::optional<IpcEvent> ReadBinding(const QJsonObject& event) {
  // Bindings of the user's own config are reported too; only the two commands that BindCommand
  // sets count as events.
  if (event["change"].toString() != "run") return std::nullopt;
  const std::string command = event["binding"].toObject()["command"].toString().toStdString();
  if (command == kF12PressCommand) return IpcEvent::kF12Press;
  if (command == kF12ReleaseCommand) return IpcEvent::kF12Release;
  return std::nullopt;
}

IpcFrame NoMessage(IpcFrame::Kind kind) { return {kind, {}, 0}; }

bool IsWindowNode(const QJsonObject& node) {
  const QString type = node["type"].toString();
  return type == "con" || type == "floating_con";
}

WindowNews FocusOn(const QJsonObject& node) {
  // The focus may also rest on a workspace, which is no window: the news is then a focus without
  // an id.
  if (!IsWindowNode(node)) return {WindowNews::Kind::kFocus, std::nullopt, 0};
  return {WindowNews::Kind::kFocus, static_cast<WindowId>(node["id"].toInteger()),
          node["pid"].toInteger(), node["shell"].toString() == "xwayland"};
}

// The focused node of the tree below node, depth first; nullopt when none is focused.
std::optional<QJsonObject> FocusedNode(const QJsonObject& node) {
  if (node["focused"].toBool()) return node;
  for (const char* children : {"nodes", "floating_nodes"}) {
    for (const QJsonValue& child : node[children].toArray()) {
      if (std::optional<QJsonObject> focused = FocusedNode(child.toObject())) return focused;
    }
  }
  return std::nullopt;
}

bool IsEmptyWorkspace(const QJsonObject& workspace) {
  return workspace["nodes"].toArray().isEmpty() && workspace["floating_nodes"].toArray().isEmpty();
}

}  // namespace

// The modifiers have a fixed order, so that UnbindCommand names a key exactly as BindCommand did;
// Ctrl and Shift give "Ctrl+Shift+" and then the key's name.
std::string SwayKeyName(const Hotkey& hotkey) {
  std::string name;
  if (hotkey.ctrl) name += "Ctrl+";
  if (hotkey.alt) name += "Alt+";
  if (hotkey.shift) name += "Shift+";
  return name + HotkeyKeysymName(hotkey.key);
}

std::string UnbindCommand(const Hotkey& hotkey) {
  const std::string key = SwayKeyName(hotkey);
  // The press and the release are separate bindings in sway, so each is removed by its own
  // command.
  return "unbindsym " + key + "; unbindsym --release " + key;
}

std::string BindCommand(const Hotkey& hotkey) {
  const std::string key = SwayKeyName(hotkey);
  // Without --no-repeat a held key would run the press command again and again.
  return "bindsym --no-repeat " + key + " " + std::string(kF12PressCommand) +
         "; bindsym --release " + key + " " + std::string(kF12ReleaseCommand);
}

std::string EncodeIpcMessage(std::uint32_t type, std::string_view payload) {
  std::string bytes(kMagic);
  // The length counts the payload alone: an empty get_tree message is 14 bytes long and says 0.
  AppendWord(bytes, static_cast<std::uint32_t>(payload.size()));
  AppendWord(bytes, type);
  return bytes.append(payload);
}

IpcFrame ReadIpcFrame(std::string_view bytes) {
  // A wrong magic is told from its first byte on, without waiting for the rest of the header.
  if (!kMagic.starts_with(bytes.substr(0, kMagic.size())))
    return NoMessage(IpcFrame::Kind::kBroken);
  if (bytes.size() < kHeaderSize) return NoMessage(IpcFrame::Kind::kIncomplete);
  const std::uint32_t length = ReadWord(bytes.substr(kMagic.size()));
  // Checked before waiting for the payload, or a senseless length would make the reader buffer
  // without end.
  if (length > kLongestIpcPayload) return NoMessage(IpcFrame::Kind::kBroken);
  // The size is at least kHeaderSize here, so the subtraction cannot wrap: 20 bytes with a length
  // of 10 leave 6, which is incomplete.
  if (bytes.size() - kHeaderSize < length) return NoMessage(IpcFrame::Kind::kIncomplete);
  return {IpcFrame::Kind::kMessage,
          {ReadWord(bytes.substr(kMagic.size() + sizeof length)),
           std::string(bytes.substr(kHeaderSize, length))},
          kHeaderSize + length};
}

void IpcReader::Append(std::string_view bytes) {
  if (broken_) return;
  // Drops the messages that Next has already handed out, leaving at most the start of an
  // unfinished one in front of the new bytes.
  buffer_.erase(0, read_);  // once per append, not once per message
  read_ = 0;
  buffer_ += bytes;
}

std::optional<IpcMessage> IpcReader::Next() {
  if (broken_) return std::nullopt;
  IpcFrame frame = ReadIpcFrame(std::string_view(buffer_).substr(read_));
  if (frame.kind == IpcFrame::Kind::kBroken) {
    // Once the framing is lost there is no telling where the next message starts, so the reader
    // stays broken; the swap also gives back the buffer's memory.
    broken_ = true;
    std::string().swap(buffer_);
    read_ = 0;
  }
  // For an incomplete frame read_ stays where it is, and the same bytes are looked at again after
  // the next Append.
  if (frame.kind != IpcFrame::Kind::kMessage) return std::nullopt;
  read_ += frame.size;
  return std::move(frame.message);
}

std::optional<IpcEvent> ReadIpcEvent(const IpcMessage& message) {
  switch (message.type) {
    case kIpcBindingEvent:
      return ReadBinding(ReadObject(message.payload));
    case kIpcWorkspaceEvent:
      if (ReadObject(message.payload)["change"].toString() == "reload") return IpcEvent::kReload;
      return std::nullopt;
    case kIpcShutdownEvent:
      return IpcEvent::kShutdown;
    default:
      return std::nullopt;
  }
}

std::optional<WindowNews> ReadWindowNews(const IpcMessage& message) {
  const QJsonObject payload = ReadObject(message.payload);
  const QString change = payload["change"].toString();
  switch (message.type) {
    case kIpcWindowEvent: {
      const QJsonObject window = payload["container"].toObject();
      // Without this check a missing id would read as 0 and pass for a window.
      if (!window.contains("id")) return std::nullopt;
      if (change == "focus") return FocusOn(window);
      if (change == "close") {
        return WindowNews{WindowNews::Kind::kClose, static_cast<WindowId>(window["id"].toInteger()),
                          window["pid"].toInteger()};
      }
      return std::nullopt;
    }
    case kIpcWorkspaceEvent:
      // On a workspace with windows, the one that takes the focus has an event of its own.
      if (change == "focus" && IsEmptyWorkspace(payload["current"].toObject())) {
        return WindowNews{WindowNews::Kind::kFocus, std::nullopt, 0};
      }
      return std::nullopt;
    case kIpcGetTree:
      // A tree whose focus is on an empty workspace gives a focus without a window; nullopt means
      // that no node is focused at all.
      if (const std::optional<QJsonObject> focused = FocusedNode(payload)) return FocusOn(*focused);
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

bool CommandSucceeded(const IpcMessage& message) {
  if (message.type != kIpcRunCommand) return false;
  const QJsonDocument answer = QJsonDocument::fromJson(QByteArray::fromStdString(message.payload));
  const QJsonArray results = answer.array();
  // The answer holds one result for each command, so the two joined by BindCommand must both
  // succeed. The test for an empty list is needed because all_of is true for one, and text that is
  // no array reads as empty.
  return !results.isEmpty() && std::ranges::all_of(results, [](const QJsonValue& result) {
    return result.toObject()["success"].toBool();
  });
}

}  // namespace parleon::wayland
