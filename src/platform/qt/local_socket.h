#pragma once

#include <QSocketNotifier>
#include <functional>
#include <string>
#include <string_view>

#include "platform/kernel/local_socket.h"

namespace parleon {

// A local connection the event loop watches: `readable` runs whenever bytes or the end of the
// stream wait to be read, and what the socket did not take at once goes when it has room.
class LocalSocket {
 public:
  // Watches an open stream.
  LocalSocket(kernel::LocalStream stream, std::function<void()> readable);
  LocalSocket(const LocalSocket&) = delete;
  LocalSocket& operator=(const LocalSocket&) = delete;

  bool IsOpen() const { return stream_.IsOpen(); }
  // For reads and waits; writes go through Write, so that the rest is sent later.
  kernel::LocalStream& Stream() { return stream_; }
  // Sends the bytes, the rest once the socket has room; false once the socket failed to send.
  bool Write(std::string_view bytes);
  // Ends the connection at once: no more telling, and what is unsent is dropped.
  void Close();

 private:
  void SendUnsent();

  kernel::LocalStream stream_;
  QSocketNotifier readable_{QSocketNotifier::Read};
  QSocketNotifier writable_{QSocketNotifier::Write};
};

// A listening socket the event loop watches: `take` runs with each connection as it comes.
// A connection that cannot be taken (as when the process has used up its descriptors) stops the
// listening, so that the loop does not spin on it.
class LocalServer {
 public:
  explicit LocalServer(std::function<void(kernel::LocalStream)> take);
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  // Listens at path, only for this user, in place of a socket file left there: 0, or the error
  // number.
  int Listen(const std::string& path);
  bool IsListening() const { return listener_.IsListening(); }
  // Why it stopped or could not listen (an error number); 0 while listening.
  int Error() const { return error_; }
  // Stops listening and removes the socket's file.
  void Close();

 private:
  void TakeAll();

  kernel::LocalListener listener_;
  std::function<void(kernel::LocalStream)> take_;
  QSocketNotifier incoming_{QSocketNotifier::Read};
  int error_ = 0;
};

}  // namespace parleon
