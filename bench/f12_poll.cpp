/*
 * Looks up the F12 keycode once, at construction, and then asks the X server for the state of the
 * whole keyboard at each poll.
 */
#include "f12_poll.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace parleon::bench {

struct F12Poll::Connection {
  Display* display;
  KeyCode keycode;
};

F12Poll::F12Poll() : connection_(nullptr) {
  Display* display = XOpenDisplay(nullptr);
  if (display != nullptr) connection_ = new Connection{display, XKeysymToKeycode(display, XK_F12)};
}

F12Poll::~F12Poll() {
  if (connection_ == nullptr) return;
  XCloseDisplay(connection_->display);
  delete connection_;
}

bool F12Poll::IsDown() const {
  if (connection_ == nullptr) return false;
  char keys[32];
  XQueryKeymap(connection_->display, keys);
  const KeyCode keycode = connection_->keycode;
  // One bit per keycode, lowest bit first: keycode 95 is bit 7 of byte 11.
  return (keys[keycode / 8] & (1 << (keycode % 8))) != 0;
}

}  // namespace parleon::bench
