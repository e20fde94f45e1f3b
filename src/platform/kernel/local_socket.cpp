#include "platform/kernel/local_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

namespace parleon::kernel {
namespace {

// A full queue of connections frees up as the server takes them; this is how often to look.
constexpr std::chrono::milliseconds kConnectRetry(10);
// Connections the kernel queues until the server takes them, before it refuses more.
constexpr int kBacklog = 50;

using Clock = std::chrono::steady_clock;

// Fills in the address of path; false when it does not fit.
bool AddressOf(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

int NewSocket() { return ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); }

// The wait left until the deadline, in whole milliseconds rounded up, for poll.
int MillisecondsLeft(Deadline deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, 1 << 30));
}

// Whether the descriptor became ready for `events` before the deadline.
bool WaitFor(int fd, short events, Deadline deadline) {
  if (fd == -1) return false;
  pollfd watched{fd, events, 0};
  for (;;) {
    const int ready = ::poll(&watched, 1, MillisecondsLeft(deadline));
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

// The owner-only mode is set before the bind, which creates the file with it (as Linux does for
// sockets): there is never a moment when others could connect.
int ListenPrivately(int fd, const std::string& path) {
  sockaddr_un address;
  if (!AddressOf(path, address)) return ENAMETOOLONG;
  ::unlink(path.c_str());  // a killed process's socket, or a stopped server's
  if (::fchmod(fd, S_IRWXU) != 0 ||
      ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    return errno;
  }
  if (::listen(fd, kBacklog) != 0) {
    const int error = errno;
    ::unlink(path.c_str());
    return error;
  }
  return 0;
}

}  // namespace

LocalStream::LocalStream(LocalStream&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      unsent_(std::move(other.unsent_)),
      failed_(other.failed_) {}

LocalStream& LocalStream::operator=(LocalStream&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    unsent_ = std::move(other.unsent_);
    failed_ = other.failed_;
  }
  return *this;
}

int LocalStream::Connect(const std::string& path, Deadline deadline) {
  Close();
  sockaddr_un address;
  if (!AddressOf(path, address)) return ENAMETOOLONG;
  const int fd = NewSocket();
  if (fd == -1) return errno;
  for (;;) {
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
      fd_ = fd;
      return 0;
    }
    int error = errno;
    if (error == EAGAIN && Clock::now() >= deadline) error = ETIMEDOUT;
    if (error != EAGAIN && error != EINTR) {
      ::close(fd);
      return error;
    }
    if (error == EAGAIN) {
      std::this_thread::sleep_for(
          std::min<Clock::duration>(kConnectRetry, deadline - Clock::now()));
    }
  }
}

LocalStream::Received LocalStream::Read(std::size_t most) {
  Received received;
  if (fd_ == -1 || most == 0) return received;
  received.bytes.resize(most);
  ssize_t got;
  do {
    got = ::recv(fd_, received.bytes.data(), most, MSG_DONTWAIT);
  } while (got < 0 && errno == EINTR);
  const int error = got < 0 ? errno : 0;
  received.bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  received.ended = got == 0 || (got < 0 && error != EAGAIN && error != EWOULDBLOCK);
  return received;
}

bool LocalStream::Write(std::string_view bytes) {
  if (fd_ == -1 || failed_) return false;
  unsent_.append(bytes);
  std::size_t sent = 0;
  while (sent < unsent_.size()) {
    const ssize_t done =
        ::send(fd_, unsent_.data() + sent, unsent_.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (done >= 0) {
      sent += static_cast<std::size_t>(done);
      if (done == 0) break;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      break;
    } else if (errno != EINTR) {
      failed_ = true;
      std::string().swap(unsent_);
      return false;
    }
  }
  unsent_.erase(0, sent);
  return true;
}

bool LocalStream::WaitReadable(Deadline deadline) const { return WaitFor(fd_, POLLIN, deadline); }

bool LocalStream::WaitSent(Deadline deadline) {
  while (Flush() && !unsent_.empty()) {
    if (!WaitFor(fd_, POLLOUT, deadline)) return false;
  }
  return IsOpen() && !failed_;
}

void LocalStream::Close() {
  if (fd_ != -1) ::close(fd_);
  fd_ = -1;
  std::string().swap(unsent_);
  failed_ = false;
}

int LocalListener::Listen(const std::string& path) {
  Close();
  const int fd = NewSocket();
  if (fd == -1) return errno;
  if (const int error = ListenPrivately(fd, path); error != 0) {
    ::close(fd);
    return error;
  }
  fd_ = fd;
  path_ = path;
  return 0;
}

LocalListener::Accepted LocalListener::Accept() {
  if (fd_ == -1) return {};
  for (;;) {
    const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd != -1) return {LocalStream(fd), 0};
    // A client that gave up before it was taken is no fault of the server's.
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNABORTED) return {};
    if (errno != EINTR) return {LocalStream(), errno};
  }
}

void LocalListener::Close() {
  if (fd_ == -1) return;
  ::close(fd_);
  ::unlink(path_.c_str());
  fd_ = -1;
  path_.clear();
}

std::string ErrorText(int error) {
  std::string text = std::strerror(error);
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

}  // namespace parleon::kernel
