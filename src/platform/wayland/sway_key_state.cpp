#include "platform/wayland/sway_key_state.h"

#include <QByteArray>
#include <QCoreApplication>
#include <utility>

namespace parleon::wayland {
namespace {

// The window shows within the first, whatever the compositor does; the close step ends within
// the second.
constexpr int kConnectDeadlineMs = 1000;
constexpr int kCloseDeadlineMs = 500;
// What the socket holds unread at most; the compositor waits while it is full.
constexpr qint64 kReadBufferBytes = 64 * 1024;

}  // namespace

SwayKeyState::SwayKeyState(std::function<void()> lost)
    : lost_(std::move(lost)), focus_(QCoreApplication::applicationPid()) {
  socket_.setReadBufferSize(kReadBufferBytes);
}

std::unique_ptr<SwayKeyState> SwayKeyState::Connect(const Hotkey& hotkey,
                                                    std::function<void()> lost) {
  const QString path = qEnvironmentVariable("SWAYSOCK");
  if (path.isEmpty()) return nullptr;
  const QDeadlineTimer deadline(kConnectDeadlineMs);
  std::unique_ptr<SwayKeyState> state(new SwayKeyState(std::move(lost)));
  state->hotkey_ = hotkey;
  state->socket_.connectToServer(path);
  if (!state->socket_.waitForConnected(static_cast<int>(deadline.remainingTime()))) return nullptr;
  state->Write(kIpcSubscribe, kSubscribeEvents);
  state->Bind();
  if (!state->LastAnswered(deadline)) {
    state->Drop(false);
    return nullptr;
  }
  QLocalSocket& socket = state->socket_;
  SwayKeyState* raw = state.get();
  QObject::connect(&socket, &QLocalSocket::readyRead, &socket, [raw] { raw->ReadEvents(); });
  QObject::connect(&socket, &QLocalSocket::disconnected, &socket, [raw] { raw->Drop(true); });
  // Where the focus is now; the window events tell each move from here on. Not waited for.
  state->Write(kIpcGetTree, "");
  return state;
}

void SwayKeyState::Bind() {
  Write(kIpcRunCommand, UnbindCommand(hotkey_));
  answers_due_.push_back(false);
  Write(kIpcRunCommand, BindCommand(hotkey_));
  answers_due_.push_back(true);
}

bool SwayKeyState::SetHotkey(const Hotkey& hotkey) {
  if (socket_.state() != QLocalSocket::ConnectedState) return false;
  if (hotkey == hotkey_) return true;
  Write(kIpcRunCommand, UnbindCommand(hotkey_));
  answers_due_.push_back(false);
  hotkey_ = hotkey;
  key_.Release();
  Bind();
  return true;
}

bool SwayKeyState::LastAnswered(QDeadlineTimer deadline) {
  do {
    reader_.Append(socket_.readAll().toStdString());
    while (const std::optional<IpcMessage> message = reader_.Next()) {
      if (message->type != kIpcRunCommand || answers_due_.empty()) continue;
      answers_due_.pop_front();
      if (answers_due_.empty()) return CommandSucceeded(*message);
    }
  } while (!reader_.Broken() && !deadline.hasExpired() &&
           socket_.waitForReadyRead(static_cast<int>(deadline.remainingTime())));
  return false;
}

SwayKeyState::~SwayKeyState() {
  QObject::disconnect(&socket_, nullptr, nullptr, nullptr);
  if (socket_.state() != QLocalSocket::ConnectedState) return;
  const QDeadlineTimer deadline(kCloseDeadlineMs);
  Write(kIpcRunCommand, UnbindCommand(hotkey_));
  answers_due_.push_back(true);
  socket_.waitForBytesWritten(static_cast<int>(deadline.remainingTime()));
  // The compositor runs the command before it answers; leaving earlier could drop it.
  LastAnswered(deadline);
}

bool SwayKeyState::IsHotkeyDown() { return key_.PollDown(); }

std::unique_ptr<FocusWatch> SwayKeyState::WatchFocus() const {
  return std::make_unique<SwayFocusWatch>(focus_);
}

void SwayKeyState::ReadEvents() {
  reader_.Append(socket_.readAll().toStdString());
  while (socket_.state() == QLocalSocket::ConnectedState) {
    const std::optional<IpcMessage> message = reader_.Next();
    if (!message) break;
    Handle(*message);
  }
  if (reader_.Broken()) Drop(true);
}

void SwayKeyState::Handle(const IpcMessage& message) {
  if (message.type == kIpcRunCommand) return Answered(message);
  if (const std::optional<WindowNews> news = ReadWindowNews(message)) focus_.Take(*news);
  const std::optional<IpcEvent> event = ReadIpcEvent(message);
  if (!event) return;
  switch (*event) {
    case IpcEvent::kF12Press:
      return key_.Press();
    case IpcEvent::kF12Release:
      return key_.Release();
    case IpcEvent::kReload:
      return Bind();
    case IpcEvent::kShutdown:
      return Drop(false);
  }
}

void SwayKeyState::Answered(const IpcMessage& answer) {
  if (answers_due_.empty()) return;
  const bool must_succeed = answers_due_.front();
  answers_due_.pop_front();
  if (must_succeed && !CommandSucceeded(answer)) Drop(true);
}

void SwayKeyState::Drop(bool tell) {
  QObject::disconnect(&socket_, nullptr, nullptr, nullptr);
  // The compositor may have made the binding, or half of it, and would keep the key from every
  // window; it is asked to give it back, unanswered and not waited for.
  if (socket_.state() == QLocalSocket::ConnectedState) {
    Write(kIpcRunCommand, UnbindCommand(hotkey_));
  }
  socket_.abort();
  key_.Release();
  focus_.Forget();
  const std::function<void()> lost = std::exchange(lost_, nullptr);
  if (tell && lost) lost();
}

void SwayKeyState::Write(std::uint32_t type, std::string_view payload) {
  socket_.write(QByteArray::fromStdString(EncodeIpcMessage(type, payload)));
  socket_.flush();
}

}  // namespace parleon::wayland
