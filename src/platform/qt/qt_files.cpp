#include "platform/qt/qt_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdint>

#include "platform/qt/qt_text.h"
#ifndef _WIN32
#include <unistd.h>
#endif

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

#ifdef _WIN32
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseInsensitive;

// Where installed programs live; a program there is shared by every user of the machine.
QStringList SystemFolders() {
  QStringList folders;
  for (const char* name : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432"}) {
    const QString folder = qEnvironmentVariable(name);
    if (!folder.isEmpty()) folders << QDir::fromNativeSeparators(folder);
  }
  return folders;
}
#else
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseSensitive;

QStringList SystemFolders() { return {QStringLiteral("/usr"), QStringLiteral("/opt")}; }
#endif

bool IsIn(const QString& path, const QString& folder) {
  return path.compare(folder, kPathCase) == 0 || path.startsWith(folder + '/', kPathCase);
}

// Whether the user who runs the program owns the file or folder. Windows tells no owner here;
// there the folder probe and the system folders decide alone.
bool OwnedByUser(const QString& path) {
#ifdef _WIN32
  return QFileInfo::exists(path);
#else
  const QFileInfo info(path);
  return info.exists() && info.ownerId() == geteuid();
#endif
}

// A program installed for everyone: it must neither write beside itself (root could, leaving a
// file no package owns) nor hand one user's messages to another.
bool IsSharedFolder(const QString& folder) {
  const QFileInfo info(folder);
  const QString path = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
  const QStringList system = SystemFolders();
  return !OwnedByUser(folder) || std::ranges::any_of(system, [&path](const QString& system_folder) {
    return IsIn(path, system_folder);
  });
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
  return !IsSharedFolder(program_folder_) && CanWriteIn(program_folder_)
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
  const QString beside = QDir(program_folder_).filePath(kQuickSaveName);
  return (!QFileInfo::exists(saved) && OwnedByUser(beside) ? beside : saved).toStdString();
}

std::string QtFiles::RecoveryPath() {
  const QString folder = StateFolder();
  QDir().mkpath(folder);
  return QDir(folder).filePath(kRecoveryName).toStdString();
}

std::optional<std::string> QtFiles::ReadAll(std::string_view path, std::size_t max_bytes) {
  if (!IsRegularOrMissing(ToQString(path))) return std::nullopt;
  QFile file(ToQString(path));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // Taken once, at the open: a file still being written is read up to here, not to its end.
  const qint64 size = file.size();
  if (size < 0 || static_cast<std::uint64_t>(size) > max_bytes) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  const qint64 read = file.read(bytes.data(), size);
  if (read < 0 || file.error() != QFileDevice::NoError) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(read));  // the file was cut meanwhile
  return bytes;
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
