#include "platform/qt/qt_shell.h"

#include <QDesktopServices>
#include <QUrl>

#include "platform/qt/qt_text.h"

namespace parleon {

void QtShell::OpenAddress(std::string_view address) {
  // A failure (no browser, no handler) shows nothing.
  QDesktopServices::openUrl(QUrl::fromUserInput(ToQString(address)));
}

}  // namespace parleon
