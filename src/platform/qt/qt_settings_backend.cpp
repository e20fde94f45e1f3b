#include "platform/qt/qt_settings_backend.h"

#include <QFile>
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

// The text after "key=" in the INI file's [application] section, as it stands there: Qt reads a
// hand-edited value with a comma as a list, which is no text at all. Empty when there is none.
QString RawIniValue(const QString& file_name, std::string_view application,
                    std::string_view section, std::string_view key) {
  QFile file(file_name);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  const QString header = u'[' + ToQString(application) + u']';
  const QString name = ToQString(section) + u'\\' + ToQString(key);
  bool in_section = false;
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    if (line.startsWith(u'[')) {
      in_section = line == header;
    } else if (const qsizetype equals = line.indexOf(u'='); in_section && equals > 0) {
      if (line.first(equals).trimmed() == name) return line.sliced(equals + 1).trimmed();
    }
  }
  return {};
}

}  // namespace

QtSettingsBackend::QtSettingsBackend(Boxes& boxes) : boxes_(boxes) {}

std::string QtSettingsBackend::Read(std::string_view application, std::string_view section,
                                    std::string_view key) {
  const QString path = PathOf(application, section, key);
  if (const auto it = unsaved_.find(path); it != unsaved_.end()) return it->second.toStdString();
  QSettings store = Store();
  // Said at the first use, the load, rather than at the close step's write.
  if (!checked_ && !store.isWritable()) ReportNotStored(store.fileName());
  checked_ = true;
  const QVariant value = store.value(path);
  if (value.typeId() == QMetaType::QString || !store.contains(path)) {
    return value.toString().toStdString();
  }
  return RawIniValue(store.fileName(), application, section, key).toStdString();
}

void QtSettingsBackend::Write(std::string_view application, std::string_view section,
                              std::string_view key, std::string_view value) {
  const QString path = PathOf(application, section, key);
  QSettings store = Store();
  if (store.isWritable()) {
    store.setValue(path, ToQString(value));
    store.sync();
    // A line that it cannot read is a format error to the toolkit, which writes the file whole
    // all the same; only an access error keeps the value from the store.
    if (store.status() != QSettings::AccessError) {
      unsaved_.erase(path);
      return;
    }
  }
  unsaved_[path] = ToQString(value);
  ReportNotStored(store.fileName());
}

void QtSettingsBackend::ReportNotStored(const QString& store_path) {
  if (reported_) return;
  reported_ = true;
  boxes_.ShowError(std::string(kSettingsNotStored) + store_path.toStdString());
}

}  // namespace parleon
