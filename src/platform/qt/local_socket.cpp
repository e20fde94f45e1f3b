/*
 * Ties the non-blocking kernel sockets to Qt's event loop through socket notifiers. LocalServer
 * hands each accepted stream to its callback, and LocalSocket reports readable data and sends
 * leftover bytes when there is room.
 */
#include "platform/qt/local_socket.h"

#include <utility>

namespace parleon {

LocalSocket::LocalSocket(kernel::LocalStream stream, std::function<void()> readable)
    : stream_(std::move(stream)) {
  readable_.setSocket(stream_.fd());
  writable_.setSocket(stream_.fd());
  writable_.setEnabled(false);
  QObject::connect(&readable_, &QSocketNotifier::activated, std::move(readable));
  QObject::connect(&writable_, &QSocketNotifier::activated, [this] { SendUnsent(); });
  readable_.setEnabled(stream_.IsOpen());
}

bool LocalSocket::Write(std::string_view bytes) {
  const bool written = stream_.Write(bytes);
  // Watched only while bytes are left, because a socket with room would otherwise wake the loop
  // endlessly. A failed send empties them, which ends the watch too.
  writable_.setEnabled(stream_.Unsent() > 0);
  return written;
}

void LocalSocket::SendUnsent() { Write({}); }

void LocalSocket::Close() {
  // The notifiers go off before the descriptor closes, so that they never watch a closed or reused
  // number.
  readable_.setEnabled(false);
  writable_.setEnabled(false);
  stream_.Close();
}

LocalServer::LocalServer(std::function<void(kernel::LocalStream)> take) : take_(std::move(take)) {
  QObject::connect(&incoming_, &QSocketNotifier::activated, [this] { TakeAll(); });
}

int LocalServer::Listen(const std::string& path) {
  incoming_.setEnabled(false);
  error_ = listener_.Listen(path);
  if (error_ != 0) return error_;
  incoming_.setSocket(listener_.fd());
  incoming_.setEnabled(true);
  return 0;
}

void LocalServer::Close() {
  incoming_.setEnabled(false);
  listener_.Close();
}

void LocalServer::TakeAll() {
  for (;;) {
    kernel::LocalListener::Accepted accepted = listener_.Accept();
    if (accepted.error != 0) {
      Close();
      // Set after Close, which leaves error_ alone, so that Error() tells why the listening
      // stopped.
      error_ = accepted.error;
      return;
    }
    if (!accepted.stream.IsOpen()) return;
    take_(std::move(accepted.stream));
    if (!listener_.IsListening()) return;  // closed by the one who took it
  }
}

}  // namespace parleon
