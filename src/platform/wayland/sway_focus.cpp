/*
 * Learns from sway which window has the focus by sending get_tree and searching the JSON answer.
 * Ask connects at its first call, sends the question and forgets the last result; IsX11 then reads
 * what has arrived, without waiting, and keeps only the answer to the latest question. That answer
 * also sets the process whose sockets UnreadBytes looks at.
 */
#include "platform/wayland/sway_focus.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <string>
#include <utility>
#include <vector>

namespace parleon::wayland {
namespace {

// A local socket connects at once or not at all; this bounds a compositor that hangs.
constexpr int kConnectDeadlineMs = 200;
// The socket's buffer, read empty at each look; the compositor waits while it is full.
constexpr qint64 kReadBufferBytes = 64 * 1024;

}  // namespace

std::optional<FocusedWindowInfo> FocusedWindowOf(std::string_view tree_json) {
  const QJsonDocument tree = QJsonDocument::fromJson(
      QByteArray(tree_json.data(), static_cast<qsizetype>(tree_json.size())));
  if (!tree.isObject()) return std::nullopt;
  std::vector<QJsonObject> nodes{tree.object()};
  while (!nodes.empty()) {
    const QJsonObject node = nodes.back();
    nodes.pop_back();
    // A missing or mistyped field reads as false, an empty string or 0, so a node without a pid
    // gives pid 0.
    if (node.value("focused").toBool()) {
      return FocusedWindowInfo{node.value("shell").toString() == "xwayland",
                               node.value("pid").toInt()};
    }
    for (const char* children : {"nodes", "floating_nodes"}) {
      for (const QJsonValue child : node.value(children).toArray())
        nodes.push_back(child.toObject());
    }
  }
  return FocusedWindowInfo{};  // nothing focused: no window takes the keys
}

SwayFocus::SwayFocus(QString path) : path_(std::move(path)) {
  socket_.setReadBufferSize(kReadBufferBytes);
}

std::unique_ptr<SwayFocus> SwayFocus::ForSession() {
  QString path = qEnvironmentVariable("SWAYSOCK");
  if (path.isEmpty()) return nullptr;
  return std::unique_ptr<SwayFocus>(new SwayFocus(std::move(path)));
}

bool SwayFocus::Ask() {
  if (!path_.isEmpty()) {
    // The exchange empties path_, so a connection is tried once and a refused one is not tried
    // again.
    socket_.connectToServer(std::exchange(path_, QString()));
    socket_.waitForConnected(kConnectDeadlineMs);
  }
  if (socket_.state() != QLocalSocket::ConnectedState) return false;
  const std::string question = EncodeIpcMessage(kIpcGetTree, "");
  socket_.write(question.data(), static_cast<qint64>(question.size()));
  socket_.flush();
  ++questions_;
  x11_.reset();
  return true;
}

std::optional<bool> SwayFocus::IsX11() {
  if (socket_.state() != QLocalSocket::ConnectedState) return std::nullopt;
  // Takes in the bytes that have arrived even when no event loop has run since.
  socket_.waitForReadyRead(0);
  const QByteArray bytes = socket_.readAll();
  reader_.Append(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  while (std::optional<IpcMessage> answer = reader_.Next()) {
    // An answer of another type, or one nobody asked for, means that questions and answers no
    // longer pair up.
    if (answer->type != kIpcGetTree || questions_ == 0) {
      Drop();
      return std::nullopt;
    }
    // Answers come in the order of the questions: after two Asks the first answer lowers the count
    // to 1 and is skipped, the second lowers it to 0 and is read.
    if (--questions_ > 0) continue;
    const std::optional<FocusedWindowInfo> focused = FocusedWindowOf(answer->payload);
    if (!focused) continue;
    x11_ = focused->x11;
    backlog_.Watch(focused->pid);
  }
  if (reader_.Broken()) Drop();
  return x11_;
}

void SwayFocus::Drop() {
  // The socket is then unconnected and path_ empty, so later calls of Ask return false.
  socket_.abort();
  x11_.reset();
}

}  // namespace parleon::wayland
