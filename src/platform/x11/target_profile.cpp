#include "platform/x11/target_profile.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/x11/target_ping.h"

namespace parleon::x11 {
namespace {

// Programs under wine: their windows' class is the program's file name. Measured with wine 8:
// wine gives a keycode a Windows key only when it reads the keymap again after a change, from a
// pool of spare virtual keys that held 7 keycodes; a program that has not yet been sent a key is
// not told of the first change; and a key becomes a character only when the program takes its
// message from the queue, with the keymap wine has read by then. wine reads X events, pings
// among them, when the queue is empty or, once 100 messages came without a wait, before and
// after each message taken; a key event makes at most two messages (the key, and its character
// or a character's two halves). So four answers in a row for each key event show that wine has
// typed them all.
constexpr TargetProfile kWine{7, true, 4};

bool EndsWithExe(std::string_view name) {
  constexpr std::string_view kSuffix = ".exe";
  return name.size() > kSuffix.size() &&
         std::equal(kSuffix.rbegin(), kSuffix.rend(), name.rbegin(), [](char a, char b) {
           return a == std::tolower(static_cast<unsigned char>(b));
         });
}

// The class of the focused window or of its nearest ancestor that has one; empty when none has.
std::string FocusClass(Display* display) {
  std::string window_class;
  FocusOrAncestor(display, [&](Window window) {
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint)) return false;
    if (hint.res_class != nullptr) window_class = hint.res_class;
    XFree(hint.res_name);
    XFree(hint.res_class);
    return true;
  });
  return window_class;
}

}  // namespace

TargetProfile ProfileForClass(std::string_view window_class) {
  return EndsWithExe(window_class) ? kWine : TargetProfile{};
}

TargetProfile ProfileOfFocus(Display* display) { return ProfileForClass(FocusClass(display)); }

std::size_t PingsToCatchUp(const TargetProfile& target, std::size_t key_events) {
  return 1 + target.pings_per_key_event * (key_events + 1);  // the change counts as one event
}

}  // namespace parleon::x11
