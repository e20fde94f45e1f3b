#pragma once

#include "platform/platform.h"

namespace parleon {

// Every service for the system the program was built for (one definition per system). Needs the
// QApplication to exist.
Platform MakePlatform();

// The services that are the same on every system: boxes, timers, the settings store, the random
// source and files; the system's own are left empty for MakePlatform to fill.
Platform MakeSharedServices();

}  // namespace parleon
