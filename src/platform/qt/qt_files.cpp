#include "platform/qt/qt_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace parleon {
namespace {

constexpr char kQuickSaveName[] = "quicksave.txt";

QString PathOf(std::string_view path) {
  return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
}

// Tried by making a file there: permission bits and attributes do not tell (an administrator,
// a read-only medium, access lists on Windows).
bool CanWriteIn(const QString& folder) {
  QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("probe-XXXXXX")));
  return probe.open();
}

}  // namespace

QtFiles::QtFiles() : QtFiles(QCoreApplication::applicationDirPath()) {}

QtFiles::QtFiles(QString program_folder) : program_folder_(std::move(program_folder)) {}

std::string QtFiles::QuickSavePath() {
  QString folder = program_folder_;
  if (!CanWriteIn(folder)) {
    folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
  }
  return QDir(folder).filePath(QString::fromLatin1(kQuickSaveName)).toStdString();
}

std::optional<std::string> QtFiles::ReadAll(std::string_view path) {
  QFile file(PathOf(path));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  return bytes.toStdString();
}

bool QtFiles::ReplaceAll(std::string_view path, std::string_view bytes) {
  QSaveFile file(PathOf(path));
  if (!file.open(QIODevice::WriteOnly)) return false;
  const auto size = static_cast<qint64>(bytes.size());
  if (file.write(bytes.data(), size) != size) return false;  // the destructor discards the copy
  return file.commit();
}

}  // namespace parleon
