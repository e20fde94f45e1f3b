#include "platform/wayland/sway_front_window.h"

#include <QByteArray>
#include <string>
#include <utility>

namespace parleon::wayland {
namespace {

// A local socket connects at once or not at all; this bounds a compositor that hangs.
constexpr int kConnectDeadlineMs = 200;
// The socket's buffer, read empty at each look; the compositor waits while it is full.
constexpr qint64 kReadBufferBytes = 64 * 1024;

}  // namespace

SwayFrontWindow::SwayFrontWindow(QString path) : path_(std::move(path)) {
  socket_.setReadBufferSize(kReadBufferBytes);
}

std::unique_ptr<SwayFrontWindow> SwayFrontWindow::ForSession() {
  QString path = qEnvironmentVariable("SWAYSOCK");
  if (path.isEmpty()) return nullptr;
  return std::unique_ptr<SwayFrontWindow>(new SwayFrontWindow(std::move(path)));
}

bool SwayFrontWindow::Ask() {
  if (!path_.isEmpty()) {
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

std::optional<bool> SwayFrontWindow::IsX11() {
  if (socket_.state() != QLocalSocket::ConnectedState) return std::nullopt;
  socket_.waitForReadyRead(0);
  const QByteArray bytes = socket_.readAll();
  reader_.Append(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  while (std::optional<IpcMessage> answer = reader_.Next()) {
    if (answer->type != kIpcGetTree || questions_ == 0) {
      Drop();
      return std::nullopt;
    }
    if (--questions_ > 0) continue;
    // A tree without a focused window: no window takes the keys.
    const WindowNews focused = ReadWindowNews(*answer).value_or(WindowNews{});
    x11_ = focused.x11;
    backlog_.Watch(static_cast<int>(focused.pid));
  }
  if (reader_.Broken()) Drop();
  return x11_;
}

void SwayFrontWindow::Drop() {
  socket_.abort();
  x11_.reset();
}

}  // namespace parleon::wayland
