#include "platform/qt/toggle_channel.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QThread>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace parleon {
namespace {

constexpr int kDeadlineMs = 2000;  // for the whole of a request, from the first try to the answer
constexpr int kRetryMs = 50;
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

// Qt's text of a socket error without the name of the function that met it.
std::string Reason(const QString& error) {
  QString reason = error.section(QStringLiteral(": "), -1);
  if (!reason.isEmpty()) reason[0] = reason[0].toLower();
  return reason.toStdString();
}

void Answer(QLocalSocket* client, std::string_view line) {
  client->write(line.data(), static_cast<qint64>(line.size()));
  client->disconnectFromServer();  // once the answer is written
}

void Drop(QLocalSocket* client) {
  client->abort();
  client->deleteLater();
}

enum class Outcome { kDone, kBusy, kNotRunning, kUnreachable, kLate, kNoAnswer };

struct Reply {
  Outcome outcome;
  std::string reason;  // why it could not be reached
};

Reply Connect(QLocalSocket& socket, const QString& path, const QDeadlineTimer& deadline) {
  socket.connectToServer(path);
  if (socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
    return {Outcome::kDone, {}};
  }
  switch (socket.error()) {
    case QLocalSocket::ServerNotFoundError:
    case QLocalSocket::ConnectionRefusedError:  // a socket file that a killed instance left
      return {Outcome::kNotRunning, {}};
    case QLocalSocket::SocketTimeoutError:
      return {Outcome::kLate, {}};
    case QLocalSocket::SocketAccessError:  // another user's folder, or one shut to its owner
      return {Outcome::kUnreachable, "permission denied"};
    default:
      // Still connecting when the time was up: the program takes no connections.
      if (socket.state() == QLocalSocket::ConnectingState) return {Outcome::kLate, {}};
      return {Outcome::kUnreachable, Reason(socket.errorString())};
  }
}

// Sends one request line and reads the answer, all before the deadline.
Reply Request(const QString& path, std::string_view line, const QDeadlineTimer& deadline) {
  QLocalSocket socket;
  if (Reply reply = Connect(socket, path, deadline); reply.outcome != Outcome::kDone) return reply;
  socket.write(line.data(), static_cast<qint64>(line.size()));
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
    if (socket.bytesAvailable() == 0 &&
        !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
      return {deadline.hasExpired() ? Outcome::kLate : Outcome::kNoAnswer, {}};
    }
    answer += socket.read(static_cast<qint64>(kMaxToggleLineBytes - answer.size())).toStdString();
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

ToggleChannel::ToggleChannel() : path_(ToggleSocketPath()) {
  if (path_.isEmpty()) return;
  hold_ = Lock(path_ + ".lock");
  if (hold_ != Hold::kHere) return;
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  QObject::connect(&server_, &QLocalServer::newConnection, [this] { Accept(); });
  // The server tells nobody when it stops (it does when a connection cannot be taken, and then
  // removes the socket file), so it is looked at now and then.
  QObject::connect(&watch_, &QTimer::timeout, [this] { ListenAgainIfStopped(); });
  watch_.start(kWatchMs);
  if (!Listen()) {
    Tell("parleon: cannot listen on " + path_.toStdString() + " (" + Reason(server_.errorString()) +
         "); trying again every second\n");
    relistening_ = true;
  }
}

ToggleChannel::~ToggleChannel() {
  server_.close();  // before the lock goes, so that a new instance finds no socket of ours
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

bool ToggleChannel::Listen() {
  QLocalServer::removeServer(path_);  // a killed instance's, or a stopped server's
  return server_.listen(path_);
}

void ToggleChannel::ListenAgainIfStopped() {
  if (server_.isListening()) return;
  const std::string why = Reason(server_.errorString());
  const bool listens = Listen();
  if (!relistening_) {
    Tell("parleon: the socket of parleon --toggle failed (" + why + "); " +
         (listens ? "it listens again\n" : "trying to listen again every second\n"));
  } else if (listens) {
    Tell("parleon: the socket of parleon --toggle listens again\n");
  }
  relistening_ = !listens;
}

void ToggleChannel::Accept() {
  while (QLocalSocket* client = server_.nextPendingConnection()) {
    QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    QTimer::singleShot(kClientDeadlineMs, client, [client] { Drop(client); });
    if (clients_ == kMaxClients) {
      Answer(client, kBusyAnswerLine);
    } else {
      Serve(client);
    }
  }
}

void ToggleChannel::Serve(QLocalSocket* client) {
  ++clients_;
  QObject::connect(client, &QObject::destroyed, &server_, [this] { --clients_; });
  client->setReadBufferSize(kMaxToggleLineBytes);  // what a flood leaves waiting stays the kernel's
  auto received = std::make_shared<std::string>();
  QObject::connect(client, &QLocalSocket::readyRead, client, [this, client, received] {
    *received +=
        client->read(static_cast<qint64>(kMaxToggleLineBytes - received->size())).toStdString();
    Take(client, ReadToggleRequest(*received));
  });
}

void ToggleChannel::Take(QLocalSocket* client, ToggleRequest request) {
  if (request == ToggleRequest::kIncomplete) return;
  QObject::disconnect(client, &QLocalSocket::readyRead, nullptr, nullptr);  // one request each
  switch (request) {
    case ToggleRequest::kToggle:
      Answer(client, toggles_.Add() ? kOkAnswerLine : kBusyAnswerLine);
      break;
    case ToggleRequest::kShow:
      if (show_window_) show_window_();
      Answer(client, kOkAnswerLine);
      break;
    default:
      Drop(client);
  }
}

std::string SendToggle() {
  const QString path = ToggleSocketPath();
  if (path.isEmpty()) return kNoRuntimeDirText;
  const QDeadlineTimer deadline(kDeadlineMs);
  return Line(Problem(Request(path, kToggleRequestLine, deadline), path));
}

std::string ShowRunningInstance() {
  const QString path = ToggleSocketPath();
  if (path.isEmpty()) return kNoRuntimeDirText;
  const QDeadlineTimer deadline(kDeadlineMs);
  Reply reply = Request(path, kShowRequestLine, deadline);
  // The instance holds the session, so a socket not there yet is one it is about to make.
  while (reply.outcome == Outcome::kNotRunning && !deadline.hasExpired()) {
    QThread::msleep(kRetryMs);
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
