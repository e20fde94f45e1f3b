#pragma once

#include <memory>

#include "platform/x11/keyboard_server.h"

namespace parleon::x11 {

// The keyboard server of the X display, over a connection of its own, opened by the first
// Unusable() (no other question comes before it); one that could not be opened says so there.
std::unique_ptr<KeyboardServer> ConnectKeyboardServer();

}  // namespace parleon::x11
