/*
 * Makes the services that need nothing from the particular system, each owned by the Platform that
 * is returned.
 */
#include "app/make_platform.h"

#include "platform/common/clock_random.h"
#include "platform/qt/qt_boxes.h"
#include "platform/qt/qt_files.h"
#include "platform/qt/qt_settings_backend.h"
#include "platform/qt/qt_timer.h"

namespace parleon {

Platform MakeSharedServices() {
  Platform platform;
  platform.boxes = std::make_unique<QtBoxes>();
  platform.timers = std::make_unique<QtTimerFactory>();
  // Needs the boxes made above: before that, platform.boxes is null.
  platform.settings = std::make_unique<QtSettingsBackend>(*platform.boxes);
  platform.random = std::make_unique<ClockRandom>();
  platform.files = std::make_unique<QtFiles>();
  return platform;
}

}  // namespace parleon
