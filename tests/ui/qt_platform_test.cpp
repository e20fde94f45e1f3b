/*
 * Exercises the Qt message and input boxes and the settings backend with real widgets and a real
 * settings file. A box blocks the calling test until it closes, so the test first queues a
 * callback with OnNextBox, which then checks the box and closes it from within. The settings tests
 * point QSettings at a temporary folder and make a new backend for each call, so no value can
 * survive in a backend object's members.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "platform/qt/qt_boxes.h"
#include "platform/qt/qt_settings_backend.h"

namespace parleon {
namespace {

// Runs `act` on the box that the next call opens, once it is open.
void OnNextBox(std::function<void(QWidget*)> act) {
  // A zero timer fires only once an event loop runs, here the modal box's own. So this must be
  // queued before the blocking call, and `act` must close the box or that call does not return.
  QTimer::singleShot(0, [act = std::move(act)] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    act(box);
  });
}

TEST(QtBoxesTest, ErrorBoxHasTheErrorIconOneOkAndTheProductTitle) {
  QtBoxes boxes;
  // Proves that the callback ran; without it, a ShowError that opened no box would pass.
  bool seen = false;
  OnNextBox([&](QWidget* widget) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "Parleon");
    EXPECT_EQ(box->text(), "Message rate is not a valid number!");
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    seen = true;
    box->button(QMessageBox::Ok)->click();
  });
  boxes.ShowError("Message rate is not a valid number!");
  EXPECT_TRUE(seen);
}

TEST(QtBoxesTest, InputBoxGivesTheTextOnOkOnlyAndTheProductTitleByDefault) {
  struct Case {
    const char* title;
    const char* shown_title;
    const char* typed;
    std::function<void(QInputDialog*)> close;
    const char* answer;
  };
  // OK on an emptied text, Cancel and the close box all answer with empty text, so a caller cannot
  // tell them apart.
  const Case cases[] = {
      {"", "Parleon", "edited", [](QInputDialog* box) { box->accept(); }, "edited"},
      {"Other", "Other", "", [](QInputDialog* box) { box->accept(); }, ""},
      {"", "Parleon", "edited", [](QInputDialog* box) { box->reject(); }, ""},
      {"", "Parleon", "edited", [](QInputDialog* box) { box->close(); }, ""},
  };
  QtBoxes boxes;
  for (const Case& c : cases) {
    // Capturing `c` and `boxes` by reference works because InputBox returns only after the
    // callback has closed the box.
    OnNextBox([&](QWidget* widget) {
      auto* box = qobject_cast<QInputDialog*>(widget);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->windowTitle(), c.shown_title);
      EXPECT_EQ(box->labelText(), "Edit Message");
      EXPECT_EQ(box->textValue(), "red:hello");
      box->setTextValue(QString::fromUtf8(c.typed));
      c.close(box);
    });
    EXPECT_EQ(boxes.InputBox("Edit Message", c.title, "red:hello"), c.answer) << c.shown_title;
  }
}

class QtSettingsBackendTest : public testing::Test {
 protected:
  // setPath affects only QSettings objects made later, so it runs before the test creates its
  // first backend.
  QtSettingsBackendTest() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_.path());
  }

  QTemporaryDir folder_;
};

TEST_F(QtSettingsBackendTest, EntriesRoundTripEachUnderItsOwnAddress) {
  // Texts that an INI file could alter: outer spaces, the @ that QSettings puts before encoded
  // values, and the separators = and ;.
  const std::string values[] = {"1", "", "  5.5 ", "héllo ✓", "@Variant(x)", "a=b;c"};
  for (const std::string& value : values) {
    QtSettingsBackend().Write("Way", "Way", "Way", value);
    EXPECT_EQ(QtSettingsBackend().Read("Way", "Way", "Way"), value);
  }
  QtSettingsBackend().Write("Delay", "Delay", "Delay", "3");
  // Differs from the stored address in the last part alone, which is enough to miss.
  EXPECT_EQ(QtSettingsBackend().Read("Delay", "Delay", "Other"), "");
  EXPECT_EQ(QtSettingsBackend().Read("Missing", "Missing", "Missing"), "");
  EXPECT_EQ(QtSettingsBackend().Read("Delay", "Delay", "Delay"), "3");
}

TEST_F(QtSettingsBackendTest, WriteReachesTheFileAtOnce) {
  QtSettingsBackend().Write("TxtTime", "TxtTime", "TxtTime", "7");
  // No event loop has run since the write, so QSettings' own delayed saving cannot have produced
  // this file.
  const QStringList files = QDir(folder_.path()).entryList(QDir::Files);
  ASSERT_EQ(files.size(), 1);
  QSettings file(QDir(folder_.path()).filePath(files[0]), QSettings::IniFormat);
  EXPECT_EQ(file.value(QStringLiteral("TxtTime/TxtTime/TxtTime")).toString(), "7");
}

}  // namespace
}  // namespace parleon
