#include "platform/wayland/sway_front_window.h"

#include <QByteArray>
#include <chrono>
#include <string>
#include <utility>

namespace parleon::wayland {
namespace {

// A local socket connects at once or not at all; this bounds a compositor that hangs.
constexpr std::chrono::milliseconds kConnectDeadline(200);
// The most taken from the socket at each look; the compositor waits while the socket is full.
constexpr std::size_t kReadBytes = 64 * 1024;

}  // namespace

std::unique_ptr<SwayFrontWindow> SwayFrontWindow::ForSession() {
  const QByteArray path = qgetenv("SWAYSOCK");
  if (path.isEmpty()) return nullptr;
  return std::unique_ptr<SwayFrontWindow>(new SwayFrontWindow(path.toStdString()));
}

bool SwayFrontWindow::Ask() {
  if (!path_.empty()) {
    socket_.Connect(std::exchange(path_, std::string()),
                    std::chrono::steady_clock::now() + kConnectDeadline);
  }
  if (!socket_.IsOpen()) return false;
  if (!socket_.Write(EncodeIpcMessage(kIpcGetTree, ""))) {
    Drop();
    return false;
  }
  ++questions_;
  x11_.reset();
  return true;
}

std::optional<bool> SwayFrontWindow::IsX11() {
  if (!socket_.IsOpen()) return std::nullopt;
  socket_.Flush();
  const kernel::LocalStream::Received received = socket_.Read(kReadBytes);
  reader_.Append(received.bytes);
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
  // What came before a hang-up still counts, this once.
  if (received.ended) socket_.Close();
  return x11_;
}

void SwayFrontWindow::Drop() {
  socket_.Close();
  x11_.reset();
}

}  // namespace parleon::wayland
