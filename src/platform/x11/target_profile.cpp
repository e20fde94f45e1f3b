#include "platform/x11/target_profile.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/x11/target_ping.h"

namespace parleon {
namespace {

// Programs under wine: their windows' class is the program's file name. Measured with wine 8:
// wine gives a keycode a Windows key only when it reads the keymap again after a change, from a
// pool of spare virtual keys that held 7 keycodes; a program that has not yet been sent a key is
// not told of the first change; and it answers a ping before it has turned the keys before into
// characters, which it then does with the keymap it has by then, at some 4.4 ms a key.
constexpr TargetProfile kWine{7, true, std::chrono::microseconds(6000)};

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

}  // namespace parleon
