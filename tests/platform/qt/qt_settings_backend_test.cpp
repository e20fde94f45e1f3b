/*
 * Checks that settings written through QtSettingsBackend reach the platform's store at once and
 * come back unchanged. The fixture points QSettings' native user store at a temporary folder, and
 * the simple tests build a new backend for every Write and Read, so a value cannot come from a
 * member of the object that wrote it. The file tests also look at the store from outside, by
 * planting its text first or by opening it with a separate QSettings. The last one drives a
 * SettingsStore over a store that cannot be written and counts the errors shown.
 */
#include "platform/qt/qt_settings_backend.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include "fakes/fakes.h"
#include "settings/settings_store.h"

namespace parleon {
namespace {

class QtSettingsBackendTest : public testing::Test {
 protected:
  QtSettingsBackendTest() {
    // The path is process-wide and counts only for QSettings objects made later, so it must be set
    // before a test builds its backend. It has no effect on the Windows registry.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_.path());
  }

  // QSettings names the file after the organization alone when no application name is given, so it
  // lies directly in the folder.
  QString StoreFile() const { return QDir(folder_.path()).filePath("Parleon.conf"); }
  void WriteStoreFile(const char* text) {
    QFile file(StoreFile());
    // A failed ASSERT leaves only this helper, not the calling test. On success the file closes on
    // return, so the text is on disk before a backend reads it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }

  QTemporaryDir folder_;
  fakes::FakeBoxes boxes_;
};

TEST_F(QtSettingsBackendTest, EntriesRoundTripEachUnderItsOwnAddress) {
  // Includes an empty value, outer spaces, non-ASCII text, and characters that have a meaning of
  // their own in QSettings' file format.
  const std::string values[] = {"1", "", "  5.5 ", "héllo ✓", "@Variant(x)", "a=b;c"};
  for (const std::string& value : values) {
    QtSettingsBackend(boxes_).Write("Way", "Way", "Way", value);
    EXPECT_EQ(QtSettingsBackend(boxes_).Read("Way", "Way", "Way"), value);
  }
  QtSettingsBackend(boxes_).Write("Delay", "Delay", "Delay", "3");
  // Only the last part differs from the address written, so all three parts must count. An entry
  // that is not there reads as empty, just like a stored empty value.
  EXPECT_EQ(QtSettingsBackend(boxes_).Read("Delay", "Delay", "Other"), "");
  EXPECT_EQ(QtSettingsBackend(boxes_).Read("Missing", "Missing", "Missing"), "");
  EXPECT_EQ(QtSettingsBackend(boxes_).Read("Delay", "Delay", "Delay"), "3");
}

#ifdef _WIN32
TEST_F(QtSettingsBackendTest, WriteReachesTheUsersRegistryAtOnce) {
  QtSettingsBackend(boxes_).Write("TxtTime", "TxtTime", "TxtTime", "7");
  QSettings registry("HKEY_CURRENT_USER\\Software\\Parleon\\OrganizationDefaults",
                     QSettings::NativeFormat);
  EXPECT_EQ(registry.value(QStringLiteral("TxtTime/TxtTime/TxtTime")).toString(), "7");
  EXPECT_TRUE(boxes_.errors.empty());
}
#else  // the store is a file
TEST_F(QtSettingsBackendTest, WriteReachesTheFileAtOnce) {
  QtSettingsBackend(boxes_).Write("TxtTime", "TxtTime", "TxtTime", "7");
  const QStringList files = QDir(folder_.path()).entryList(QDir::Files);
  ASSERT_EQ(files.size(), 1);
  QSettings file(QDir(folder_.path()).filePath(files[0]), QSettings::IniFormat);
  EXPECT_EQ(file.value(QStringLiteral("TxtTime/TxtTime/TxtTime")).toString(), "7");
  EXPECT_TRUE(boxes_.errors.empty());
}

TEST_F(QtSettingsBackendTest, AHandEditedValueIsReadAsItStands) {
  // By QSettings' own rules a comma makes a list and "@Variant(" starts an encoded value, but the
  // backend has to return the plain text. Spaces around "=" are dropped while the one inside the
  // value stays: "Way\Way = 1, 2," reads as "1, 2,".
  WriteStoreFile(
      "[TxtTime]\nTxtTime\\TxtTime=5,5\n[Way]\nWay\\Way = 1, "
      "2,\n[Delay]\nDelay\\Delay=@Variant(x)\n");
  EXPECT_EQ(QtSettingsBackend(boxes_).Read("TxtTime", "TxtTime", "TxtTime"), "5,5");
  EXPECT_EQ(QtSettingsBackend(boxes_).Read("Way", "Way", "Way"), "1, 2,");
  EXPECT_EQ(QtSettingsBackend(boxes_).Read("Delay", "Delay", "Delay"), "@Variant(x)");
  QtSettingsBackend(boxes_).Write("TxtTime", "TxtTime", "TxtTime", "5,5");
  EXPECT_EQ(QtSettingsBackend(boxes_).Read("TxtTime", "TxtTime", "TxtTime"), "5,5");
}

// The toolkit calls a line without "=" a format error, yet writes the file whole all the same.
TEST_F(QtSettingsBackendTest, WritesGoThroughAFileWithAStrayLine) {
  WriteStoreFile("[Way]\nWay\\Way=2\nmy own note\n");
  QtSettingsBackend(boxes_).Write("Delay", "Delay", "Delay", "3");
  EXPECT_TRUE(boxes_.errors.empty());
  QSettings file(StoreFile(), QSettings::IniFormat);
  EXPECT_EQ(file.value(QStringLiteral("Delay/Delay/Delay")).toString(), "3");
  EXPECT_EQ(file.value(QStringLiteral("Way/Way/Way")).toString(), "2");
}

// A store that cannot be written: the first-run values in memory, said once with its path.
TEST_F(QtSettingsBackendTest, AnUnusableStoreKeepsValuesInMemoryAndSaysSoOnce) {
  QTemporaryFile plain_file;
  ASSERT_TRUE(plain_file.open());
  const QString cases[] = {
      folder_.path(),                                  // the store's file is a folder
      QDir(plain_file.fileName()).filePath("config"),  // its folder cannot be made
  };
  for (const QString& store_folder : cases) {
    // mkpath also succeeds when the folder is already there, so the second pass can repeat it.
    ASSERT_TRUE(QDir(folder_.path()).mkpath("Parleon.conf"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store_folder);
    fakes::FakeBoxes boxes;
    QtSettingsBackend backend(boxes);
    SettingsStore store(backend);
    store.EnsureDefaults();
    EXPECT_EQ(store.ReadRandomDelay(), 1);
    EXPECT_EQ(store.ReadCurrentWay(), 1);
    EXPECT_EQ(store.Read(kDelayEntry), "1");
    store.Write(kDelayEntry, "4");
    store.WriteIntervalText("7");
    EXPECT_EQ(store.Read(kDelayEntry), "4");
    EXPECT_EQ(store.ReadIntervalText(), "7");
    // The two writes above had nowhere to go either, yet they add no further error.
    ASSERT_EQ(boxes.errors.size(), 1u) << store_folder.toStdString();
    EXPECT_EQ(boxes.errors[0], std::string(kSettingsNotStored) +
                                   QDir(store_folder).filePath("Parleon.conf").toStdString());
  }
}
#endif

}  // namespace
}  // namespace parleon
