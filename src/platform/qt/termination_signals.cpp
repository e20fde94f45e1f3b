/*
 * Carries a signal to the event loop through a socket pair: the handler writes a byte to
 * g_wake[1], and the notifier on g_wake[0] reads it and emits Received(). The pair is global
 * because a signal handler is passed no object, so at most one instance may exist at a time.
 */
#include "platform/qt/termination_signals.h"

#ifndef _WIN32
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <csignal>
#endif

namespace parleon {

#ifndef _WIN32
namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
// The handler may only write to a descriptor; the notifier reads it on the event loop.
int g_wake[2] = {-1, -1};

void WakeEventLoop(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(g_wake[1], &byte, 1);
}

void SetHandlers(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int number : kSignals) sigaction(number, &action, nullptr);
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_wake) != 0) return;
  notifier_ = new QSocketNotifier(g_wake[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    char byte = 0;
    [[maybe_unused]] const ssize_t read = ::read(g_wake[0], &byte, 1);
    emit Received();
  });
  // Comes last, so that the handler never runs before the pair exists.
  SetHandlers(WakeEventLoop);
}

TerminationSignals::~TerminationSignals() {
  if (notifier_ == nullptr) return;
  // Goes first, so that a late signal does not write to a closed descriptor.
  SetHandlers(SIG_DFL);
  ::close(g_wake[0]);
  ::close(g_wake[1]);
  g_wake[0] = g_wake[1] = -1;
}

#else

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {}
TerminationSignals::~TerminationSignals() = default;

#endif

}  // namespace parleon
