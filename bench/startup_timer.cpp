// Starts a program again and again and prints, one line per run, the milliseconds from its exec
// to the mapping of its first top-level window.
//
// usage: parleon_bench_startup RUNS PROGRAM [ARGUMENTS...]

#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kMapTimeoutMs = 10000;

// Waits for the mapping of a window that is not override-redirect; false on timeout.
bool WaitForTopLevelMap(Display* display) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(kMapTimeoutMs);
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && !event.xmap.override_redirect) return true;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(left.count()));
  }
}

void Stop(pid_t child) {
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
}

// One start: the milliseconds to the first map, or a negative value when none came.
double TimeOneStart(Display* display, char** command) {
  XSync(display, True);  // forget the previous run's unmap and destroy events
  const auto start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(command[0], command);
    _exit(127);
  }
  if (child < 0) return -1;
  const bool mapped = WaitForTopLevelMap(display);
  const std::chrono::duration<double, std::milli> elapsed = Clock::now() - start;
  Stop(child);
  return mapped ? elapsed.count() : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s RUNS PROGRAM [ARGUMENTS...]\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  const int runs = std::atoi(argv[1]);
  for (int run = 0; run < runs; ++run) {
    const double milliseconds = TimeOneStart(display, argv + 2);
    if (milliseconds < 0) {
      std::fprintf(stderr, "no window was mapped\n");
      return 1;
    }
    std::printf("%.3f\n", milliseconds);
    std::fflush(stdout);
  }
  XCloseDisplay(display);
  return 0;
}
