#include "platform/wayland/sway_key_state.h"

#include <QByteArray>
#include <QCoreApplication>
#include <chrono>
#include <string>
#include <utility>

namespace parleon::wayland {
namespace {

using Clock = std::chrono::steady_clock;

// The window shows within the first, whatever the compositor does; the close step ends within
// the second.
constexpr std::chrono::milliseconds kConnectDeadline(1000);
constexpr std::chrono::milliseconds kCloseDeadline(500);
// The most taken from the socket at a time; the compositor waits while the socket is full.
constexpr std::size_t kReadBytes = 64 * 1024;

}  // namespace

SwayKeyState::SwayKeyState(std::function<void()> lost)
    : lost_(std::move(lost)), focus_(QCoreApplication::applicationPid()) {}

std::unique_ptr<SwayKeyState> SwayKeyState::Connect(const Hotkey& hotkey,
                                                    std::function<void()> lost) {
  const QByteArray path = qgetenv("SWAYSOCK");
  if (path.isEmpty()) return nullptr;
  const kernel::Deadline deadline = Clock::now() + kConnectDeadline;
  kernel::LocalStream stream;
  if (stream.Connect(path.toStdString(), deadline) != 0) return nullptr;
  std::unique_ptr<SwayKeyState> state(new SwayKeyState(std::move(lost)));
  state->hotkey_ = hotkey;
  // Events are read from the event loop once the binding is made; the loop does not run before.
  SwayKeyState* raw = state.get();
  state->socket_.emplace(std::move(stream), [raw] { raw->ReadEvents(); });
  state->Write(kIpcSubscribe, kSubscribeEvents);
  state->Bind();
  if (!state->LastAnswered(deadline)) {
    state->Drop(false);
    return nullptr;
  }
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
  if (!Connected()) return false;
  if (hotkey == hotkey_) return true;
  Write(kIpcRunCommand, UnbindCommand(hotkey_));
  answers_due_.push_back(false);
  hotkey_ = hotkey;
  key_.Release();
  Bind();
  return true;
}

bool SwayKeyState::LastAnswered(kernel::Deadline deadline) {
  kernel::LocalStream& stream = socket_->Stream();
  for (;;) {
    const kernel::LocalStream::Received received = stream.Read(kReadBytes);
    reader_.Append(received.bytes);
    while (const std::optional<IpcMessage> message = reader_.Next()) {
      if (message->type != kIpcRunCommand || answers_due_.empty()) continue;
      answers_due_.pop_front();
      if (answers_due_.empty()) return CommandSucceeded(*message);
    }
    if (received.ended || reader_.Broken() || Clock::now() >= deadline ||
        !stream.WaitSent(deadline) || !stream.WaitReadable(deadline)) {
      return false;
    }
  }
}

SwayKeyState::~SwayKeyState() {
  if (!Connected()) return;
  const kernel::Deadline deadline = Clock::now() + kCloseDeadline;
  Write(kIpcRunCommand, UnbindCommand(hotkey_));
  answers_due_.push_back(true);
  // The compositor runs the command before it answers; leaving earlier could drop it.
  LastAnswered(deadline);
}

bool SwayKeyState::IsHotkeyDown() { return key_.PollDown(); }

std::unique_ptr<FocusWatch> SwayKeyState::WatchFocus() const {
  return std::make_unique<SwayFocusWatch>(focus_);
}

void SwayKeyState::ReadEvents() {
  const kernel::LocalStream::Received received = socket_->Stream().Read(kReadBytes);
  reader_.Append(received.bytes);
  while (Connected()) {
    const std::optional<IpcMessage> message = reader_.Next();
    if (!message) break;
    Handle(*message);
  }
  // A hang-up, once what came before it is handled.
  if (Connected() && (reader_.Broken() || received.ended)) Drop(true);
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
  // The compositor may have made the binding, or half of it, and would keep the key from every
  // window; it is asked to give it back, unanswered and not waited for.
  if (Connected()) {
    Write(kIpcRunCommand, UnbindCommand(hotkey_));
    socket_->Close();
  }
  key_.Release();
  focus_.Forget();
  const std::function<void()> lost = std::exchange(lost_, nullptr);
  if (tell && lost) lost();
}

// A write that fails (the compositor is gone) is told by the read that finds the end.
void SwayKeyState::Write(std::uint32_t type, std::string_view payload) {
  socket_->Write(EncodeIpcMessage(type, payload));
}

}  // namespace parleon::wayland
