#include "platform/qt/qt_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "platform/qt/qt_text.h"

namespace parleon {
namespace {

const QString kQuickSaveName = QStringLiteral("quicksave.txt");
const QString kRecoveryName = QStringLiteral("recovery.txt");

// The per-user folder for state that outlives a run but is no document: XDG_STATE_HOME on Linux,
// the local application data on Windows.
QString StateFolder() {
#ifdef _WIN32
  return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
#else
  QString base = qEnvironmentVariable("XDG_STATE_HOME");
  if (!QDir::isAbsolutePath(base)) base = QDir::home().filePath(QStringLiteral(".local/state"));
  return QDir(base).filePath(QCoreApplication::applicationName());
#endif
}

// Tried by making a file there: permission bits and attributes do not tell (an administrator,
// a read-only medium, access lists on Windows).
bool CanWriteIn(const QString& folder) {
  QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("probe-XXXXXX")));
  return probe.open();
}

// Only a regular file is read or replaced, a link being followed to it as an editor would: a FIFO
// or a device blocks the open or never ends, and replacing one would put a file in its place.
bool IsRegularOrMissing(const QString& path) {
  const QFileInfo info(path);
  return !info.exists() || info.isFile();
}

}  // namespace

QtFiles::QtFiles() : QtFiles(QCoreApplication::applicationDirPath()) {}

QtFiles::QtFiles(QString program_folder) : program_folder_(std::move(program_folder)) {}

QString QtFiles::SaveFolder() const {
  return CanWriteIn(program_folder_)
             ? program_folder_
             : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

std::string QtFiles::QuickSavePath() {
  const QString folder = SaveFolder();
  QDir().mkpath(folder);
  return QDir(folder).filePath(kQuickSaveName).toStdString();
}

std::string QtFiles::QuickLoadPath() {
  const QString saved = QDir(SaveFolder()).filePath(kQuickSaveName);
  return (QFileInfo::exists(saved) ? saved : QDir(program_folder_).filePath(kQuickSaveName))
      .toStdString();
}

std::string QtFiles::RecoveryPath() {
  const QString folder = StateFolder();
  QDir().mkpath(folder);
  return QDir(folder).filePath(kRecoveryName).toStdString();
}

std::optional<std::string> QtFiles::ReadAll(std::string_view path) {
  if (!IsRegularOrMissing(ToQString(path))) return std::nullopt;
  QFile file(ToQString(path));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  return bytes.toStdString();
}

bool QtFiles::ReplaceAll(std::string_view path, std::string_view bytes) {
  if (!IsRegularOrMissing(ToQString(path))) return false;
  QSaveFile file(ToQString(path));
  if (!file.open(QIODevice::WriteOnly)) return false;
  const auto size = static_cast<qint64>(bytes.size());
  if (file.write(bytes.data(), size) != size) return false;  // the destructor discards the copy
  return file.commit();
}

}  // namespace parleon
