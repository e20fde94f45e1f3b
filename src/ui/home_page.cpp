/*
 * Resolves a relative file address against the program's folder; any other address passes through
 * unchanged.
 */
#include "ui/home_page.h"

#include <QDir>
#include <QUrl>

#include "platform/qt/qt_text.h"

namespace parleon {

QString OpenableAddress(std::string_view address, const QString& program_folder) {
  const QString text = ToQString(address);
  // A path like "/a/b.html" has no scheme, so only the QDir test catches it.
  if (!QUrl(text).isRelative() || !QDir::isRelativePath(text)) return text;
  return QDir::toNativeSeparators(QDir::cleanPath(QDir(program_folder).absoluteFilePath(text)));
}

}  // namespace parleon
