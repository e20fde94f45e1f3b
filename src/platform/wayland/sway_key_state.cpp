#include "platform/wayland/sway_key_state.h"

#include <QByteArray>

namespace parleon::wayland {
namespace {

constexpr int kConnectTimeoutMs = 1000;
constexpr int kAnswerTimeoutMs = 1000;

}  // namespace

std::unique_ptr<SwayKeyState> SwayKeyState::Connect() {
  const QString path = qEnvironmentVariable("SWAYSOCK");
  if (path.isEmpty()) return nullptr;
  std::unique_ptr<SwayKeyState> state(new SwayKeyState);
  state->socket_.connectToServer(path);
  if (!state->socket_.waitForConnected(kConnectTimeoutMs)) return nullptr;
  state->Write(kIpcSubscribe, kSubscribeBindings);
  state->Write(kIpcRunCommand, kUnbindF12);
  state->Write(kIpcRunCommand, BindF12Command());
  if (!state->AnsweredWith(2, CommandSucceeded)) return nullptr;
  return state;
}

bool SwayKeyState::AnsweredWith(int nth, bool (*read)(const IpcMessage&)) {
  int answers = 0;
  do {
    reader_.Append(socket_.readAll().toStdString());
    while (const std::optional<IpcMessage> message = reader_.Next()) {
      if (message->type == kIpcRunCommand && ++answers == nth) return read(*message);
    }
  } while (socket_.waitForReadyRead(kAnswerTimeoutMs));
  return false;
}

SwayKeyState::~SwayKeyState() {
  if (socket_.state() != QLocalSocket::ConnectedState) return;
  Write(kIpcRunCommand, kUnbindF12);
  socket_.waitForBytesWritten(kAnswerTimeoutMs);
  // The compositor runs the command before it answers; leaving earlier could drop it.
  AnsweredWith(1, CommandSucceeded);
}

bool SwayKeyState::IsF12Down() {
  reader_.Append(socket_.readAll().toStdString());
  while (const std::optional<IpcMessage> message = reader_.Next()) {
    if (const std::optional<F12Binding> binding = ReadF12Binding(*message)) {
      *binding == F12Binding::kPress ? f12_.Press() : f12_.Release();
    }
  }
  return f12_.PollDown();
}

void SwayKeyState::Write(std::uint32_t type, std::string_view payload) {
  socket_.write(QByteArray::fromStdString(EncodeIpcMessage(type, payload)));
  socket_.flush();
}

}  // namespace parleon::wayland
