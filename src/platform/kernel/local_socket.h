#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

// Local (Unix domain) stream sockets over the system's calls. Nothing here blocks, except the
// calls that are given a deadline to wait for.
namespace parleon::kernel {

using Deadline = std::chrono::steady_clock::time_point;

// One end of a connection. What the socket does not take at once is kept, in order, and sent by
// later writes and flushes.
class LocalStream {
 public:
  LocalStream() = default;
  // Takes over a connected, non-blocking descriptor.
  explicit LocalStream(int fd) : fd_(fd) {}
  ~LocalStream() { Close(); }
  LocalStream(LocalStream&& other) noexcept;
  LocalStream& operator=(LocalStream&& other) noexcept;

  // Connects to the socket at path, trying again while its queue of connections is full: 0, or
  // the error number (ETIMEDOUT when the deadline came first). Ends any earlier connection.
  int Connect(const std::string& path, Deadline deadline);
  bool IsOpen() const { return fd_ != -1; }
  // The descriptor, for a watch on its readiness; -1 when closed.
  int fd() const { return fd_; }

  struct Received {
    std::string bytes;
    bool ended = false;  // the other end is gone (or the socket failed): nothing more will come
  };
  // What has arrived, at most `most` bytes, without waiting; nothing and not ended when closed.
  Received Read(std::size_t most);
  // Sends the bytes after those still unsent, as far as the socket takes them now. false once
  // the socket failed to send (as when the other end is gone): what was unsent is dropped.
  bool Write(std::string_view bytes);
  // Sends what is unsent, as far as the socket takes it now; false as Write.
  bool Flush() { return Write({}); }
  // The bytes written and not sent yet.
  std::size_t Unsent() const { return unsent_.size(); }
  // Waits until bytes or the end of the stream can be read; false when the deadline came first,
  // or when closed.
  bool WaitReadable(Deadline deadline) const;
  // Sends what is unsent, waiting for room until the deadline; whether all of it went.
  bool WaitSent(Deadline deadline);
  // Drops what is unsent.
  void Close();

 private:
  int fd_ = -1;
  std::string unsent_;
  bool failed_ = false;  // a send failed: nothing more goes
};

// A listening socket that only this user can connect to.
class LocalListener {
 public:
  LocalListener() = default;
  ~LocalListener() { Close(); }
  LocalListener(const LocalListener&) = delete;
  LocalListener& operator=(const LocalListener&) = delete;

  // Listens at path, in place of any file but a folder found there (a socket a killed process
  // left): 0, or the error number. Stops any earlier listening first.
  int Listen(const std::string& path);
  bool IsListening() const { return fd_ != -1; }
  // The descriptor, for a watch on its readiness; -1 when not listening.
  int fd() const { return fd_; }

  struct Accepted {
    LocalStream stream;  // closed when none was taken
    int error = 0;       // why none could be taken; 0 when none waits
  };
  // The next connection waiting, without waiting; a non-blocking stream.
  Accepted Accept();
  // Stops listening and removes the socket's file.
  void Close();

 private:
  int fd_ = -1;
  std::string path_;
};

// The system's text of an error number, starting in lower case to follow other words.
std::string ErrorText(int error);

}  // namespace parleon::kernel
