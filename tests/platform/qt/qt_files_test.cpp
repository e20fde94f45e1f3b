#include "platform/qt/qt_files.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <memory>
#include <vector>

namespace parleon {
namespace {

constexpr std::size_t kAnySize = SIZE_MAX;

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

  QTemporaryDir folder_;
  QtFiles files_{folder_.path()};
};

// Lets no file grow past a few bytes while alive, which stops writes even for an administrator.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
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
  const std::string contents[] = {std::string("a\r\n\0\xE9\xFF\r\n", 8), "b\r\n", ""};
  for (const std::string& bytes : contents) {
    ASSERT_TRUE(files_.ReplaceAll(path, bytes));
    EXPECT_EQ(files_.ReadAll(path, kAnySize), bytes);
  }
  EXPECT_EQ(Entries(), QStringList{"quicksave.txt"});
}

// Ends the test program should a read or a write block for good, as on a FIFO.
class Watchdog {
 public:
  Watchdog() { alarm(10); }
  ~Watchdog() { alarm(0); }
};

// Files that are no regular file, each under its name in folder: a FIFO, a socket, links to the
// FIFO and to a folder, and (for an administrator) a device node of its own and a link to it,
// which can be replaced without harm to the system's devices.
QStringList MakeSpecialFiles(const QString& folder) {
  const QDir dir(folder);
  const auto path = [&](const char* name) { return dir.filePath(name).toStdString(); };
  mkfifo(path("fifo").c_str(), 0600);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path("socket").copy(address.sun_path, sizeof(address.sun_path) - 1);
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  symlink(path("fifo").c_str(), path("fifo-link").c_str());
  symlink(folder.toStdString().c_str(), path("folder-link").c_str());
  QStringList names{"fifo", "socket", "fifo-link", "folder-link"};
  if (mknod(path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
    symlink(path("null").c_str(), path("null-link").c_str());
    names << "null"
          << "null-link";
  }
  return names;
}

TEST_F(QtFilesTest, ReadAllReadsUpToTheSizeAtTheOpenAndRefusesMoreThanTheBound) {
  const std::string path = PathIn("quicksave.txt");
  Write(path, "abcd");
  EXPECT_EQ(files_.ReadAll(path, 4), "abcd");
  EXPECT_EQ(files_.ReadAll(path, 3), std::nullopt);
  // Refused by its size alone, unread: a sparse file of 8 GiB.
  ASSERT_EQ(truncate(path.c_str(), off_t{8} << 30), 0);
  EXPECT_EQ(files_.ReadAll(path, std::size_t{64} << 20), std::nullopt);
  // The kernel's files give more than the size they show at the open (none): nothing past it.
  EXPECT_EQ(files_.ReadAll("/proc/self/status", kAnySize), "");
}

TEST_F(QtFilesTest, ReadAllOfAMissingFileOrAFolderIsNothing) {
  EXPECT_EQ(files_.ReadAll(PathIn("missing.txt"), kAnySize), std::nullopt);
  EXPECT_EQ(files_.ReadAll(folder_.path().toStdString(), kAnySize), std::nullopt);
}

TEST_F(QtFilesTest, NoFileButARegularOneIsReadOrReplaced) {
  const Watchdog watchdog;
  for (const QString& name : MakeSpecialFiles(folder_.path())) {
    const std::string path = folder_.filePath(name).toStdString();
    const QFileInfo before(QString::fromStdString(path));
    EXPECT_EQ(files_.ReadAll(path, kAnySize), std::nullopt) << path;
    EXPECT_FALSE(files_.ReplaceAll(path, "a\r\n")) << path;
    const QFileInfo after(QString::fromStdString(path));
    EXPECT_EQ(after.isSymLink(), before.isSymLink()) << path;
    EXPECT_FALSE(after.isFile()) << path;
  }
  // A device of the system's is only read, never offered for replacing.
  const std::string zero = PathIn("zero-link");
  ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
  EXPECT_EQ(files_.ReadAll(zero, kAnySize), std::nullopt);
}

TEST_F(QtFilesTest, ALinkToARegularFileIsFollowed) {
  const std::string target = PathIn("target.txt"), link = PathIn("quicksave.txt");
  Write(target, "old\r\n");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  EXPECT_EQ(files_.ReadAll(link, kAnySize), "old\r\n");
  EXPECT_TRUE(files_.ReplaceAll(link, "new\r\n"));
  EXPECT_TRUE(QFileInfo(QString::fromStdString(link)).isSymLink());
  EXPECT_EQ(files_.ReadAll(target, kAnySize), "new\r\n");
}

TEST_F(QtFilesTest, AWriteThatFailsMidwayKeepsTheOldFile) {
  const std::string path = PathIn("quicksave.txt");
  Write(path, "old\r\n");
  {
    FileSizeLimit limit(1024);
    EXPECT_FALSE(files_.ReplaceAll(path, std::string(64 * 1024, 'x')));
  }
  EXPECT_EQ(files_.ReadAll(path, kAnySize), "old\r\n");
  EXPECT_EQ(Entries(), QStringList{"quicksave.txt"});
}

TEST_F(QtFilesTest, ReplacingAFolderFailsAndLeavesIt) {
  ASSERT_TRUE(QDir(folder_.path()).mkdir("quicksave.txt"));
  EXPECT_FALSE(files_.ReplaceAll(PathIn("quicksave.txt"), "a\r\n"));
  EXPECT_TRUE(QFileInfo(folder_.filePath("quicksave.txt")).isDir());
}

// A folder in which nobody can make a file, an administrator included: a read-only mount where
// the system allows one, otherwise permission bits, which hold for everyone else.
class ReadOnlyFolder {
 public:
  // Holds quicksave.txt with the given bytes.
  explicit ReadOnlyFolder(const QByteArray& quick_save) {
    const std::string path = folder_.path().toStdString();
    mounted_ = geteuid() == 0 && mount("tmpfs", path.c_str(), "tmpfs", 0, "size=1m") == 0;
    QFile file(folder_.filePath("quicksave.txt"));
    if (file.open(QIODevice::WriteOnly)) file.write(quick_save);
    file.close();
    if (mounted_) {
      usable_ = mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    } else {
      usable_ = geteuid() != 0 && chmod(path.c_str(), 0555) == 0;
    }
  }
  ~ReadOnlyFolder() {
    if (mounted_) umount2(folder_.path().toStdString().c_str(), MNT_DETACH);
    chmod(folder_.path().toStdString().c_str(), 0755);
  }
  bool usable() const { return usable_; }
  QString path() const { return folder_.path(); }

 private:
  QTemporaryDir folder_;
  bool mounted_ = false, usable_ = false;
};

class QtFilesPath : public testing::Test {
 protected:
  // Each test has a user data folder of its own: the tests run in parallel processes.
  QtFilesPath() {
    qputenv("XDG_DATA_HOME", user_data_.path().toUtf8());
    data_ = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  }
  ~QtFilesPath() override { qunsetenv("XDG_DATA_HOME"); }
  std::string InData() const { return QDir(data_).filePath("quicksave.txt").toStdString(); }

  QTemporaryDir user_data_;
  QString data_;
};

TEST_F(QtFilesPath, BesideTheExecutableOrInTheUserDataFolder) {
  EXPECT_EQ(QtFiles().QuickSavePath(),
            QDir(QCoreApplication::applicationDirPath()).filePath("quicksave.txt").toStdString());

  QTemporaryDir parent;
  QtFiles files(parent.filePath("no such folder"));  // cannot be written in
  EXPECT_EQ(files.QuickSavePath(), InData());
  EXPECT_TRUE(QFileInfo(data_).isDir());
}

constexpr uid_t kOtherUser = 65534;  // nobody

// Gives the file or folder to another user; false when this user may not.
bool GiveAway(const QString& path) { return chown(path.toLocal8Bit().data(), kOtherUser, -1) == 0; }

// Folders an installed program runs from, as the user who runs the tests (root included) can
// make them: one under /usr/local, and one of another user's. Each holds a quick-save file that
// is not the user's. A folder that cannot be made here is left out.
std::vector<std::unique_ptr<QTemporaryDir>> SharedFolders() {
  std::vector<std::unique_ptr<QTemporaryDir>> folders;
  for (const QString& pattern : {QStringLiteral("/usr/local/parleon-test-XXXXXX"),
                                 QDir::temp().filePath("parleon-test-XXXXXX")}) {
    auto folder = std::make_unique<QTemporaryDir>(pattern);
    if (!folder->isValid()) continue;
    const QString beside = folder->filePath("quicksave.txt");
    QFile file(beside);
    if (!file.open(QIODevice::WriteOnly) || file.write("not yours\r\n") < 0) continue;
    file.close();
    if (!GiveAway(beside)) continue;
    if (pattern.startsWith("/usr") || GiveAway(folder->path()))
      folders.push_back(std::move(folder));
  }
  return folders;
}

TEST_F(QtFilesPath, AnInstalledProgramWritesOnlyInTheUserDataFolderAndReadsNoOtherUsersFile) {
  const std::vector<std::unique_ptr<QTemporaryDir>> folders = SharedFolders();
  if (folders.empty()) GTEST_SKIP() << "no shared folder can be made here";
  for (const std::unique_ptr<QTemporaryDir>& folder : folders) {
    QtFiles files(folder->path());
    EXPECT_EQ(files.QuickLoadPath(), InData()) << folder->path().toStdString();
    EXPECT_EQ(files.ReadAll(files.QuickLoadPath(), kAnySize), std::nullopt);
    EXPECT_EQ(files.QuickSavePath(), InData());
    ASSERT_TRUE(files.ReplaceAll(files.QuickSavePath(), "saved\r\n"));
    EXPECT_EQ(files.ReadAll(files.QuickLoadPath(), kAnySize), "saved\r\n");
    EXPECT_EQ(QDir(folder->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{"quicksave.txt"});
    QFile::remove(QString::fromStdString(InData()));
  }
}

TEST_F(QtFilesPath, LoadReadsWhatTheLastSaveWroteOrTheFileBesideAReadOnlyProgram) {
  const ReadOnlyFolder program("beside\r\n");
  if (!program.usable()) GTEST_SKIP() << "no read-only folder can be made here";
  QtFiles files(program.path());
  const std::string beside = QDir(program.path()).filePath("quicksave.txt").toStdString();
  EXPECT_EQ(files.QuickLoadPath(), beside);
  EXPECT_EQ(files.ReadAll(files.QuickLoadPath(), kAnySize), "beside\r\n");

  ASSERT_TRUE(files.ReplaceAll(files.QuickSavePath(), "saved\r\n"));
  EXPECT_EQ(files.QuickSavePath(), InData());
  EXPECT_EQ(files.QuickLoadPath(), InData());
  EXPECT_EQ(files.ReadAll(files.QuickLoadPath(), kAnySize), "saved\r\n");
  EXPECT_EQ(files.ReadAll(beside, kAnySize), "beside\r\n");
}

}  // namespace
}  // namespace parleon
