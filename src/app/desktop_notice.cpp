#include "app/desktop_notice.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>
#include <utility>

namespace parleon {
namespace {

// Whether this is the first time the program has something to say about the desktop.
bool FirstDesktopNotice() {
  const QString folder =
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/parleon";
  QFile marker(folder + "/desktop-notice-shown");
  if (marker.exists()) return false;
  QDir().mkpath(folder);
  marker.open(QIODevice::WriteOnly);
  return true;
}

}  // namespace

void ShowDesktopNoticeOnce(Boxes& boxes, std::string notice) {
  if (notice.empty() || !FirstDesktopNotice()) return;
  // Once the main window is up: no window comes before it.
  QTimer::singleShot(0, [&boxes, notice = std::move(notice)] { boxes.ShowError(notice); });
}

}  // namespace parleon
