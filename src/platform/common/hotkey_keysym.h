#pragma once

#include <string>

#include "platform/hotkey.h"

namespace parleon {

// The name of the keysym the key gives in X11 and xkb keymaps ("F12", "KP_5", "Scroll_Lock"),
// as X11 and sway read it.
std::string HotkeyKeysymName(HotkeyKey key);

}  // namespace parleon
