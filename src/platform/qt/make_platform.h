#pragma once

#include "platform/platform.h"

namespace parleon {

// Every service for the system the program was built for. Needs the QApplication to exist.
Platform MakePlatform();

}  // namespace parleon
