// Becomes the input method of the compositor's seat and commits text into the focused text box:
// the probe of whether a target takes text that no key carries. Each line read on standard input
// is committed as it stands while a text box has activated the input method, and answered
// "committed"; while none has, it is answered "inactive". What the compositor tells is printed
// as it comes: "activate", "deactivate", "done", "content_type HINT PURPOSE", "unavailable".

#include <input-method-unstable-v2-client-protocol.h>
#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace {

struct Probe {
  wl_seat* seat = nullptr;
  zwp_input_method_manager_v2* manager = nullptr;
  // The state announced since the last done event; it takes effect only when OnDone copies it to
  // active.
  bool pending_active = false;
  bool active = false;
  // Counts the done events received, because each commit request must carry that number as its
  // serial.
  std::uint32_t done_count = 0;
};

// Flushes at once, since output to a pipe is otherwise held back and a script waiting for the
// answer would hang.
void Say(const char* what) {
  std::printf("%s\n", what);
  std::fflush(stdout);
}

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t) {
  auto* probe = static_cast<Probe*>(data);
  // With several seats, the first one announced is kept.
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && probe->seat == nullptr) {
    probe->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, zwp_input_method_manager_v2_interface.name) == 0) {
    probe->manager = static_cast<zwp_input_method_manager_v2*>(
        wl_registry_bind(registry, name, &zwp_input_method_manager_v2_interface, 1));
  }
}

// Empty but needed: libwayland aborts when an event arrives for a listener entry that is null.
void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

void OnActivate(void* data, zwp_input_method_v2*) {
  static_cast<Probe*>(data)->pending_active = true;
  Say("activate");
}

void OnDeactivate(void* data, zwp_input_method_v2*) {
  static_cast<Probe*>(data)->pending_active = false;
  Say("deactivate");
}

void OnSurroundingText(void*, zwp_input_method_v2*, const char* text, std::uint32_t cursor,
                       std::uint32_t anchor) {
  std::printf("surrounding_text %u %u %s\n", cursor, anchor, text);
  std::fflush(stdout);
}

void OnTextChangeCause(void*, zwp_input_method_v2*, std::uint32_t) {}

void OnContentType(void*, zwp_input_method_v2*, std::uint32_t hint, std::uint32_t purpose) {
  std::printf("content_type %u %u\n", hint, purpose);
  std::fflush(stdout);
}

// Activation is double-buffered by the protocol: after "activate" a line is still answered
// "inactive" until "done" arrives, which also raises the serial from, say, 0 to 1.
void OnDone(void* data, zwp_input_method_v2*) {
  auto* probe = static_cast<Probe*>(data);
  probe->active = probe->pending_active;
  ++probe->done_count;
  Say("done");
}

void OnUnavailable(void*, zwp_input_method_v2*) { Say("unavailable"); }

constexpr zwp_input_method_v2_listener kInputMethodListener = {
    OnActivate,    OnDeactivate, OnSurroundingText, OnTextChangeCause,
    OnContentType, OnDone,       OnUnavailable};

}  // namespace

int main() {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "no Wayland display\n");
    return 1;
  }
  Probe probe;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &probe);
  // The globals are announced during this round trip, so the seat and the manager are known before
  // the check below.
  wl_display_roundtrip(display);
  if (probe.seat == nullptr || probe.manager == nullptr) {
    std::fprintf(stderr, "the compositor offers no seat or no input method\n");
    return 1;
  }
  zwp_input_method_v2* input_method =
      zwp_input_method_manager_v2_get_input_method(probe.manager, probe.seat);
  zwp_input_method_v2_add_listener(input_method, &kInputMethodListener, &probe);
  // Brings in the events the compositor sends for the new object, such as "unavailable", before
  // "ready" is printed.
  wl_display_roundtrip(display);
  Say("ready");

  pollfd fds[] = {{wl_display_get_fd(display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
  for (;;) {
    // Requests wait in the client's buffer, so they are sent before poll blocks without a time
    // limit.
    wl_display_flush(display);
    if (poll(fds, 2, -1) < 0) return 1;
    // Compositor events go first, so that the line read below is judged by the newest activation
    // state.
    if ((fds[0].revents & POLLIN) != 0 && wl_display_dispatch(display) < 0) return 1;
    // A closed pipe may report only POLLHUP; getline then fails and the probe ends with 0.
    if ((fds[1].revents & (POLLIN | POLLHUP)) != 0) {
      std::string line;
      if (!std::getline(std::cin, line)) return 0;
      if (!probe.active) {
        Say("inactive");
        continue;
      }
      zwp_input_method_v2_commit_string(input_method, line.c_str());
      // The string is only pending until this commit applies it.
      zwp_input_method_v2_commit(input_method, probe.done_count);
      // Returns once the compositor has handled both requests, so "committed" means that it
      // processed them, not that the text box showed the text.
      wl_display_roundtrip(display);
      Say("committed");
    }
  }
}
