// Probes how responsive a window is: sends it the window manager's ping every few milliseconds
// and times each answer. A window whose event loop is held up answers late, so the longest
// round trip is the longest spell in which it answered nothing.
//
// usage: parleon_bench_ping_probe WINDOW WHOLE_SECONDS
// Prints "SENT ROUND_TRIP" per ping, in milliseconds, SENT on the steady clock (CLOCK_MONOTONIC,
// which the benchmark script's time.monotonic reads too); a ping unanswered at the end counts
// until then.

#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kEvery = std::chrono::milliseconds(5);

double Milliseconds(Clock::time_point moment) {
  return std::chrono::duration<double, std::milli>(moment.time_since_epoch()).count();
}

struct Probe {
  Display* display;
  Window window;
  Atom wm_protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  Atom net_wm_ping = XInternAtom(display, "_NET_WM_PING", False);

  void Send(long stamp) {
    XEvent ping{};
    ping.xclient.type = ClientMessage;
    ping.xclient.window = window;
    ping.xclient.message_type = wm_protocols;
    ping.xclient.format = 32;
    ping.xclient.data.l[0] = static_cast<long>(net_wm_ping);
    ping.xclient.data.l[1] = stamp;
    ping.xclient.data.l[2] = static_cast<long>(window);
    XSendEvent(display, window, False, NoEventMask, &ping);
    XFlush(display);
  }

  // Waits for the answer to the ping with the stamp until the deadline; false when none came.
  bool AwaitAnswer(long stamp, Clock::time_point deadline) {
    for (;;) {
      while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ClientMessage && event.xclient.message_type == wm_protocols &&
            event.xclient.data.l[1] == stamp) {
          return true;
        }
      }
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return false;
      pollfd connection{ConnectionNumber(display), POLLIN, 0};
      poll(&connection, 1, static_cast<int>(left.count()));
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: parleon_bench_ping_probe WINDOW WHOLE_SECONDS\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  Probe probe{display, static_cast<Window>(std::strtoul(argv[1], nullptr, 0))};
  // The answer goes to the root window, to those who watch its children.
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask | StructureNotifyMask);
  const auto end = Clock::now() + std::chrono::milliseconds(std::atoi(argv[2]) * 1000);
  for (long stamp = 1; Clock::now() < end; ++stamp) {
    const auto sent = Clock::now();
    probe.Send(stamp);
    probe.AwaitAnswer(stamp, end);
    const auto answered = Clock::now();
    std::printf("%.3f %.3f\n", Milliseconds(sent), Milliseconds(answered) - Milliseconds(sent));
    std::this_thread::sleep_until(sent + kEvery);
  }
  XCloseDisplay(display);
  return 0;
}
