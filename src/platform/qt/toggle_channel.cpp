#include "platform/qt/toggle_channel.h"

#include <QLocalSocket>

namespace parleon {
namespace {

constexpr int kTimeoutMs = 1000;
constexpr char kToggleRequest[] = "toggle\n";
constexpr char kToggleAnswer[] = "ok\n";

// Whether an instance answers on the socket (a socket file that refuses is a killed one's).
bool Answers(const QString& path) {
  QLocalSocket probe;
  probe.connectToServer(path);
  return probe.waitForConnected(kTimeoutMs);
}

}  // namespace

QString ToggleSocketPath() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return runtime.isEmpty() ? QString() : runtime + "/parleon-toggle";
}

ToggleChannel::ToggleChannel(std::unique_ptr<KeyState> f12) : f12_(std::move(f12)) {
  const QString path = ToggleSocketPath();
  if (path.isEmpty() || Answers(path)) return;
  QLocalServer::removeServer(path);  // a killed instance's
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  server_.listen(path);
  QObject::connect(&server_, &QLocalServer::newConnection, [this] { Accept(); });
}

bool ToggleChannel::IsF12Down() {
  const bool key_down = f12_ && f12_->IsF12Down();
  return toggle_.PollDown() || key_down;
}

void ToggleChannel::Accept() {
  while (QLocalSocket* client = server_.nextPendingConnection()) {
    QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    QObject::connect(client, &QLocalSocket::readyRead, client, [this, client] {
      if (!client->canReadLine()) return;
      if (client->readLine() == kToggleRequest) {
        toggle_.Press();
        toggle_.Release();
        client->write(kToggleAnswer);
      }
      client->disconnectFromServer();
    });
  }
}

std::string SendToggle() {
  const QString path = ToggleSocketPath();
  if (path.isEmpty()) return "parleon: XDG_RUNTIME_DIR is not set, so no Parleon can be reached\n";
  QLocalSocket socket;
  socket.connectToServer(path);
  if (!socket.waitForConnected(kTimeoutMs)) return "parleon: Parleon is not running\n";
  socket.write(kToggleRequest);
  while (!socket.canReadLine() && socket.waitForReadyRead(kTimeoutMs)) {
  }
  if (socket.readLine() != kToggleAnswer) return "parleon: the running Parleon did not answer\n";
  return {};
}

}  // namespace parleon
