#include "ui/home_page.h"

#include <QDir>
#include <QUrl>

namespace parleon {

QString OpenableAddress(std::string_view address, const QString& program_folder) {
  const QString text = QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size()));
  if (!QUrl(text).isRelative() || !QDir::isRelativePath(text)) return text;
  return QDir::toNativeSeparators(QDir::cleanPath(QDir(program_folder).absoluteFilePath(text)));
}

}  // namespace parleon
