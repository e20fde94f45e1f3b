#include "platform/qt/qt_settings_backend.h"

#include <QSettings>

#include "platform/qt/product.h"
#include "platform/qt/qt_text.h"

namespace parleon {
namespace {

QString PathOf(std::string_view application, std::string_view section, std::string_view key) {
  return ToQString(application) + u'/' + ToQString(section) + u'/' + ToQString(key);
}

QSettings Store() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, QString::fromUtf8(kProductName));
}

}  // namespace

std::string QtSettingsBackend::Read(std::string_view application, std::string_view section,
                                    std::string_view key) {
  return Store().value(PathOf(application, section, key)).toString().toStdString();
}

void QtSettingsBackend::Write(std::string_view application, std::string_view section,
                              std::string_view key, std::string_view value) {
  QSettings store = Store();
  store.setValue(PathOf(application, section, key), ToQString(value));
  store.sync();
}

}  // namespace parleon
