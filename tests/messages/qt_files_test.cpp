/*
 * Checks QtFiles on a real temporary folder: exact bytes in and out, what a failed write leaves
 * behind, and where the quick-save path points. The fixture gives each test its own folder, and
 * FileSizeLimit makes a real write fail partway by lowering the limit of the whole process while
 * it lives.
 */
#include "platform/qt/qt_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>

namespace parleon {
namespace {

class QtFilesTest : public testing::Test {
 protected:
  std::string PathIn(const char* name) { return folder_.filePath(name).toStdString(); }
  void Write(const std::string& path, const QByteArray& bytes) {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QStringList Entries() {
    return QDir(folder_.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
  }

  // Must be declared before files_, which takes its path while the members are initialised in
  // order.
  QTemporaryDir folder_;
  QtFiles files_{folder_.path()};
};

// Lets no file grow past a few bytes while alive, which stops writes even for an administrator.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // Growing a file past the limit raises this signal, which by default ends the process.
    // Ignored, it lets the write return an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    // Only the soft limit is lowered. The hard limit stays, so a process without privileges can
    // raise the soft one again in the destructor.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, SIG_DFL);
  }

 private:
  rlimit saved_{};
};

TEST_F(QtFilesTest, ReplaceAllWritesTheBytesExactlyAndReplacesEachTime) {
  const std::string path = PathIn("quicksave.txt");
  // The length 8 is given because the text holds a NUL byte. The later contents are shorter, so
  // any tail left from the earlier file would show.
  const std::string contents[] = {std::string("a\r\n\0\xE9\xFF\r\n", 8), "b\r\n", ""};
  for (const std::string& bytes : contents) {
    ASSERT_TRUE(files_.ReplaceAll(path, bytes));
    EXPECT_EQ(files_.ReadAll(path), bytes);
  }
  EXPECT_EQ(Entries(), QStringList{"quicksave.txt"});
}

TEST_F(QtFilesTest, ReadAllOfAMissingFileOrAFolderIsNothing) {
  EXPECT_EQ(files_.ReadAll(PathIn("missing.txt")), std::nullopt);
  EXPECT_EQ(files_.ReadAll(folder_.path().toStdString()), std::nullopt);
}

TEST_F(QtFilesTest, AWriteThatFailsMidwayKeepsTheOldFile) {
  const std::string path = PathIn("quicksave.txt");
  Write(path, "old\r\n");
  {
    // The inner block lifts the limit before the old file is read back.
    FileSizeLimit limit(1024);
    EXPECT_FALSE(files_.ReplaceAll(path, std::string(64 * 1024, 'x')));
  }
  EXPECT_EQ(files_.ReadAll(path), "old\r\n");
  EXPECT_EQ(Entries(), QStringList{"quicksave.txt"});
}

TEST_F(QtFilesTest, ReplacingAFolderFailsAndLeavesIt) {
  ASSERT_TRUE(QDir(folder_.path()).mkdir("quicksave.txt"));
  EXPECT_FALSE(files_.ReplaceAll(PathIn("quicksave.txt"), "a\r\n"));
  EXPECT_TRUE(QFileInfo(folder_.filePath("quicksave.txt")).isDir());
}

TEST(QtFilesPath, BesideTheExecutableOrInTheUserDataFolder) {
  EXPECT_EQ(QtFiles().QuickSavePath(),
            QDir(QCoreApplication::applicationDirPath()).filePath("quicksave.txt").toStdString());

  // Test mode moves the standard locations away from the user's own, so the recursive removals
  // below do not touch real data.
  QStandardPaths::setTestModeEnabled(true);
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  // Starting without the folder makes the isDir check show that QuickSavePath created it.
  QDir(data).removeRecursively();
  QTemporaryDir parent;
  QtFiles files(parent.filePath("no such folder"));  // cannot be written in
  EXPECT_EQ(files.QuickSavePath(), QDir(data).filePath("quicksave.txt").toStdString());
  EXPECT_TRUE(QFileInfo(data).isDir());
  QDir(data).removeRecursively();
  QStandardPaths::setTestModeEnabled(false);
}

}  // namespace
}  // namespace parleon
