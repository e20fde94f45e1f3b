#include "platform/qt/toggle_channel.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <thread>
#include <utility>

namespace parleon {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDeadlineMs = 2000;  // for the whole of a request, from the first try to the answer
constexpr std::chrono::milliseconds kRetry(50);
constexpr int kWatchMs = 1000;

class ToggledKeyState : public KeyState {
 public:
  ToggledKeyState(std::unique_ptr<KeyState> key, QueuedToggles& toggles)
      : key_(std::move(key)), toggles_(toggles) {}
  bool SetHotkey(const Hotkey& hotkey) override { return key_ && key_->SetHotkey(hotkey); }
  bool IsHotkeyDown() override {
    const bool key_down = key_ && key_->IsHotkeyDown();
    return toggles_.PollDown() || key_down;
  }

 private:
  std::unique_ptr<KeyState> key_;
  QueuedToggles& toggles_;
};

void Tell(const std::string& line) { std::fputs(line.c_str(), stderr); }

std::string Local8Bit(const QString& text) { return text.toLocal8Bit().toStdString(); }

enum class Outcome { kDone, kBusy, kNotRunning, kUnreachable, kLate, kNoAnswer };

struct Reply {
  Outcome outcome;
  std::string reason;  // why it could not be reached
};

Reply Connect(kernel::LocalStream& socket, const QString& path, kernel::Deadline deadline) {
  switch (const int error = socket.Connect(Local8Bit(path), deadline)) {
    case 0:
      return {Outcome::kDone, {}};
    case ENOENT:
    case ECONNREFUSED:  // a socket file that a killed instance left
      return {Outcome::kNotRunning, {}};
    case ETIMEDOUT:  // the program takes no connections
      return {Outcome::kLate, {}};
    case EACCES:  // another user's folder, or one shut to its owner
    case EPERM:
      return {Outcome::kUnreachable, "permission denied"};
    default:
      return {Outcome::kUnreachable, kernel::ErrorText(error)};
  }
}

// Sends one request line and reads the answer, all before the deadline.
Reply Request(const QString& path, std::string_view line, kernel::Deadline deadline) {
  kernel::LocalStream socket;
  if (Reply reply = Connect(socket, path, deadline); reply.outcome != Outcome::kDone) return reply;
  socket.Write(line);
  std::string answer;
  for (;;) {
    switch (ReadToggleAnswer(answer)) {
      case ToggleAnswer::kOk:
        return {Outcome::kDone, {}};
      case ToggleAnswer::kBusy:
        return {Outcome::kBusy, {}};
      case ToggleAnswer::kWrong:
        return {Outcome::kNoAnswer, {}};
      case ToggleAnswer::kIncomplete:
        break;
    }
    if (!socket.WaitSent(deadline) || !socket.WaitReadable(deadline)) {
      return {Clock::now() >= deadline ? Outcome::kLate : Outcome::kNoAnswer, {}};
    }
    kernel::LocalStream::Received received = socket.Read(kMaxToggleLineBytes - answer.size());
    if (received.ended) return {Outcome::kNoAnswer, {}};
    answer += received.bytes;
  }
}

// What went wrong, in a few words after "parleon: ", or the empty text.
std::string Problem(const Reply& reply, const QString& path) {
  switch (reply.outcome) {
    case Outcome::kDone:
      return {};
    case Outcome::kBusy:
      return "the running Parleon was busy and did nothing; try again";
    case Outcome::kNotRunning:
      return "Parleon is not running";
    case Outcome::kUnreachable:
      return "cannot reach Parleon through " + path.toStdString() + ": " + reply.reason;
    case Outcome::kLate:
      return "the running Parleon did not answer within " + std::to_string(kDeadlineMs / 1000) +
             " seconds";
    case Outcome::kNoAnswer:
      return "the running Parleon did not answer";
  }
  return {};
}

std::string Line(const std::string& problem) {
  return problem.empty() ? problem : "parleon: " + problem + "\n";
}

constexpr char kNoRuntimeDirText[] =
    "parleon: XDG_RUNTIME_DIR is not set, so no Parleon can be reached\n";

}  // namespace

QString ToggleSocketPath() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return runtime.isEmpty() ? QString() : runtime + "/parleon-toggle";
}

ToggleChannel::ToggleChannel()
    : path_(ToggleSocketPath()),
      server_([this](kernel::LocalStream stream) { Accept(std::move(stream)); }) {
  if (path_.isEmpty()) return;
  hold_ = Lock(path_ + ".lock");
  if (hold_ != Hold::kHere) return;
  // The server stops when a connection cannot be taken; it is looked at now and then.
  QObject::connect(&watch_, &QTimer::timeout, [this] { ListenAgainIfStopped(); });
  watch_.start(kWatchMs);
  if (!Listen()) {
    Tell("parleon: cannot listen on " + path_.toStdString() + " (" +
         kernel::ErrorText(server_.Error()) + "); trying again every second\n");
    relistening_ = true;
  }
}

ToggleChannel::~ToggleChannel() {
  server_.Close();  // before the lock goes, so that a new instance finds no socket of ours
  if (lock_fd_ != -1) ::close(lock_fd_);
}

std::unique_ptr<KeyState> ToggleChannel::KeyStateWith(std::unique_ptr<KeyState> f12) {
  return std::make_unique<ToggledKeyState>(std::move(f12), toggles_);
}

// The lock is the kernel's, so it goes with the process however that ends.
ToggleChannel::Hold ToggleChannel::Lock(const QString& path) {
  lock_fd_ = ::open(path.toLocal8Bit().constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock_fd_ != -1 && ::flock(lock_fd_, LOCK_EX | LOCK_NB) == 0) return Hold::kHere;
  const int error = errno;
  if (lock_fd_ != -1) ::close(lock_fd_);
  lock_fd_ = -1;
  if (error == EWOULDBLOCK) return Hold::kElsewhere;
  Tell("parleon: cannot lock " + path.toStdString() + " (" + std::strerror(error) +
       "), so neither parleon --toggle nor a second start can find this Parleon\n");
  return Hold::kNobody;
}

bool ToggleChannel::Listen() { return server_.Listen(Local8Bit(path_)) == 0; }

void ToggleChannel::ListenAgainIfStopped() {
  if (server_.IsListening()) return;
  const std::string why = kernel::ErrorText(server_.Error());
  const bool listens = Listen();
  if (!relistening_) {
    Tell("parleon: the socket of parleon --toggle failed (" + why + "); " +
         (listens ? "it listens again\n" : "trying to listen again every second\n"));
  } else if (listens) {
    Tell("parleon: the socket of parleon --toggle listens again\n");
  }
  relistening_ = !listens;
}

ToggleChannel::Client::Client(kernel::LocalStream stream, const std::function<void(Client&)>& read)
    : socket(std::move(stream), [this, read] { read(*this); }) {
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, [this] { socket.Close(); });
  deadline.start(kClientDeadlineMs);
}

void ToggleChannel::Accept(kernel::LocalStream stream) {
  // Those closed since are let go here, outside their own callbacks.
  clients_.remove_if([](const Client& client) { return !client.socket.IsOpen(); });
  if (std::cmp_greater_equal(clients_.size(), kMaxClients)) {
    stream.Write(kBusyAnswerLine);
    return;
  }
  clients_.emplace_back(std::move(stream), [this](Client& client) { Read(client); });
}

void ToggleChannel::Read(Client& client) {
  // At most a line's worth: what a flood leaves waiting stays the kernel's.
  const kernel::LocalStream::Received received =
      client.socket.Stream().Read(kMaxToggleLineBytes - client.received.size());
  client.received += received.bytes;
  const ToggleRequest request = ReadToggleRequest(client.received);
  if (request != ToggleRequest::kIncomplete) {
    Take(client.socket, request);
  } else if (received.ended) {
    client.socket.Close();
  }
}

// Answers the one request of a connection, and ends it.
void ToggleChannel::Take(LocalSocket& socket, ToggleRequest request) {
  switch (request) {
    case ToggleRequest::kToggle:
      socket.Write(toggles_.Add() ? kOkAnswerLine : kBusyAnswerLine);
      break;
    case ToggleRequest::kShow:
      if (show_window_) show_window_();
      socket.Write(kOkAnswerLine);
      break;
    default:
      break;
  }
  socket.Close();
}

std::string SendToggle() {
  const QString path = ToggleSocketPath();
  if (path.isEmpty()) return kNoRuntimeDirText;
  const kernel::Deadline deadline = Clock::now() + std::chrono::milliseconds(kDeadlineMs);
  return Line(Problem(Request(path, kToggleRequestLine, deadline), path));
}

std::string ShowRunningInstance() {
  const QString path = ToggleSocketPath();
  if (path.isEmpty()) return kNoRuntimeDirText;
  const kernel::Deadline deadline = Clock::now() + std::chrono::milliseconds(kDeadlineMs);
  Reply reply = Request(path, kShowRequestLine, deadline);
  // The instance holds the session, so a socket not there yet is one it is about to make.
  while (reply.outcome == Outcome::kNotRunning && Clock::now() < deadline) {
    std::this_thread::sleep_for(kRetry);
    reply = Request(path, kShowRequestLine, deadline);
  }
  if (reply.outcome == Outcome::kNotRunning)
    reply = {Outcome::kUnreachable, "nothing listens there"};
  const std::string problem = Problem(reply, path);
  if (problem.empty()) return problem;
  return Line("another Parleon runs in this session and could not be asked to show its window: " +
              problem);
}

}  // namespace parleon
