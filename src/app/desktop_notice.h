#pragma once

#include <string>

#include "platform/boxes.h"

namespace parleon {

// Shows the notice about this desktop in an error box once the main window is up, the first
// time the program has one to give; a marker file in the user's configuration folder remembers
// that it has been given. Nothing when the notice is empty.
void ShowDesktopNoticeOnce(Boxes& boxes, std::string notice);

}  // namespace parleon
