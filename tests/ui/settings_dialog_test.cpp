/*
 * Drives the settings dialog with simulated mouse and keyboard input and checks what reaches the
 * fake backend, the live SendSettings and the callback. Open() comes before any widget lookup,
 * because it fills the store and the settings and then builds the dialog that Find() searches by
 * object name. OK takes over the order and the delay together. Cancelling, closing or entering an
 * invalid delay leaves both as they were, which ExpectNothingChanged() verifies.
 */
#include "ui/settings_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "fakes/fakes.h"

namespace parleon {
namespace {

using fakes::FakeBoxes;
using fakes::FakeSettingsBackend;

constexpr auto At = &FakeSettingsBackend::At;

class SettingsDialogTest : public testing::Test {
 protected:
  // A first run's load, then the dialog, shown.
  void Open() {
    // Defaults must be stored before they are read back. The writes they cause are then dropped,
    // so that backend_.writes holds only what the dialog does. An empty backend gives order 1 and
    // delay 1; an entry already stored is kept.
    store_.EnsureDefaults();
    settings_.random_delay_s = store_.ReadRandomDelay();
    settings_.send_order = store_.ReadCurrentWay();
    backend_.writes.clear();
    dialog_ = std::make_unique<SettingsDialog>(
        settings_, store_, boxes_, [this] { ++show_way_calls_; }, QIcon());
    dialog_->show();
  }

  template <typename T>
  T* Find(const char* name) {
    // ASSERT_NE needs a function returning void, so a missing widget is reported by name and null
    // goes back to the caller.
    T* widget = dialog_->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  QLineEdit* DelayBox() { return Find<QLineEdit>("Text1"); }
  QRadioButton* Option(int i) {
    // For 3 this looks up "OptWay(3)". The UTF-8 bytes are a temporary that lives until Find
    // returns.
    return Find<QRadioButton>(QStringLiteral("OptWay(%1)").arg(i).toUtf8().constData());
  }

  // Fits only an Open() on an empty backend, since both expected ones are the first run's values.
  void ExpectNothingChanged() {
    EXPECT_TRUE(backend_.writes.empty());
    EXPECT_EQ(settings_.send_order, 1);
    EXPECT_EQ(settings_.random_delay_s, 1);
    EXPECT_EQ(show_way_calls_, 0);
  }

  // Members are destroyed in reverse order, so the dialog goes before the settings, boxes and
  // store it was built with, and the store before its backend.
  FakeSettingsBackend backend_;
  SettingsStore store_{backend_};
  FakeBoxes boxes_;
  SendSettings settings_;
  int show_way_calls_ = 0;
  std::unique_ptr<SettingsDialog> dialog_;
};

TEST_F(SettingsDialogTest, OpensAfterFirstRunWithBottomToTopAndOne) {
  Open();
  EXPECT_EQ(dialog_->windowTitle(), "Settings");
  const char* captions[] = {"Top to bottom", "Bottom to top", "Random", "Selected Only"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Option(i)->text(), captions[i]);
    EXPECT_EQ(Option(i)->isChecked(), i == 1);
  }
  EXPECT_EQ(DelayBox()->text(), "1");
  EXPECT_EQ(DelayBox()->palette().color(QPalette::Base), QColor(77, 127, 230));
  EXPECT_EQ(DelayBox()->palette().color(QPalette::Text),
            QApplication::palette().color(QPalette::Base));
  EXPECT_EQ(dialog_->focusWidget(), Find<QPushButton>("CmdStart"));
  EXPECT_EQ(Find<QPushButton>("CmdStart")->text(), "OK");
  EXPECT_EQ(Find<QPushButton>("CmdCancel")->text(), "Cancel");
  // Equal minimum and maximum sizes keep the user from resizing the dialog.
  EXPECT_EQ(dialog_->minimumSize(), dialog_->maximumSize());
  EXPECT_FALSE(dialog_->windowFlags() &
               (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
}

TEST_F(SettingsDialogTest, LayoutFollowsTheTwipsAtNinetySixDpi) {
  Open();
  // The pixel numbers below hold at 96 DPI only: 1440 twips to the inch make 15 to a pixel there.
  if (dialog_->logicalDpiX() != 96 || dialog_->logicalDpiY() != 96) GTEST_SKIP();
  EXPECT_EQ(dialog_->size(), QSize(272, 181));
  struct Case {
    const char* name;
    QRect geometry;  // within the holder, 15 twips to a pixel
  };
  const Case cases[] = {
      {"OptWay(0)", {12, 28, 129, 17}}, {"OptWay(3)", {12, 88, 129, 17}},
      {"CmdStart", {168, 64, 93, 21}},  {"CmdCancel", {168, 92, 93, 21}},
      {"Text1", {168, 16, 25, 21}},
  };
  for (const Case& c : cases) EXPECT_EQ(Find<QWidget>(c.name)->geometry(), c.geometry) << c.name;
  // Text1's position of 168, 16 is measured from this parent, not from the dialog's corner.
  EXPECT_EQ(DelayBox()->parentWidget()->geometry(), QRect(8, 120, 253, 49));
}

TEST_F(SettingsDialogTest, EnterRightAfterOpeningPressesOk) {
  Open();
  // The key goes to whatever has the focus, so this also relies on OK having it from the start.
  QTest::keyClick(dialog_->focusWidget(), Qt::Key_Return);
  EXPECT_FALSE(dialog_->isVisible());
  EXPECT_EQ(dialog_->result(), QDialog::Accepted);
  // Comparing the whole list fixes the order, way before delay, and rules out any further write.
  EXPECT_EQ(backend_.writes,
            (std::vector<FakeSettingsBackend::Address>{At(kWayEntry), At(kDelayEntry)}));
  EXPECT_EQ(show_way_calls_, 1);
}

TEST_F(SettingsDialogTest, SelectedOnlyWithFiveIsAppliedAndStored) {
  Open();
  QTest::mouseClick(Option(3), Qt::LeftButton);
  // The box takes one character, so the "1" must be selected for the "5" to replace it; otherwise
  // the "5" would be refused.
  DelayBox()->selectAll();
  QTest::keyClicks(DelayBox(), "5");
  QTest::mouseClick(Find<QPushButton>("CmdStart"), Qt::LeftButton);

  EXPECT_FALSE(dialog_->isVisible());
  EXPECT_EQ(backend_.entries[At("Way")], "3");
  EXPECT_EQ(backend_.entries[At("Delay")], "5");
  EXPECT_EQ(settings_.send_order, 3);
  EXPECT_EQ(settings_.random_delay_s, 5);
  EXPECT_EQ(show_way_calls_, 1);
}

TEST_F(SettingsDialogTest, InvalidDelayKeepsTheDialogOpenAndChangesNothing) {
  Open();
  QTest::mouseClick(Option(2), Qt::LeftButton);
  DelayBox()->selectAll();
  // The box accepts a letter, as the delay is checked only on OK. Option 2 is valid by itself but
  // is not applied without a valid delay.
  QTest::keyClicks(DelayBox(), "a");
  QTest::mouseClick(Find<QPushButton>("CmdStart"), Qt::LeftButton);

  EXPECT_TRUE(dialog_->isVisible());
  EXPECT_EQ(boxes_.errors, std::vector<std::string>{"Invalid Delay Number"});
  EXPECT_TRUE(Option(2)->isChecked());
  EXPECT_EQ(DelayBox()->text(), "a");
  ExpectNothingChanged();
}

TEST_F(SettingsDialogTest, CancelCloseBoxAndKeysChangeNothing) {
  struct Case {
    const char* name;
    std::function<void()> act;
    bool closes;
  };
  // A QDialog normally closes on Esc and passes Enter to its default button. Here neither key
  // closes it, apart from Enter on OK itself, which another test covers.
  const Case cases[] = {
      {"Cancel", [this] { QTest::mouseClick(Find<QPushButton>("CmdCancel"), Qt::LeftButton); },
       true},
      {"close box", [this] { dialog_->close(); }, true},
      {"Esc on OK", [this] { QTest::keyClick(Find<QPushButton>("CmdStart"), Qt::Key_Escape); },
       false},
      {"Esc in the delay box", [this] { QTest::keyClick(DelayBox(), Qt::Key_Escape); }, false},
      {"Enter in the delay box",
       [this] {
         DelayBox()->setFocus();
         QTest::keyClick(DelayBox(), Qt::Key_Return);
       },
       false},
      {"Enter on an option",
       [this] {
         Option(0)->setFocus();
         QTest::keyClick(Option(0), Qt::Key_Enter);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With the entries gone, Open() is a first run again, so a case does not inherit from the one
    // before. Open() does not reset the call counter.
    backend_.entries.clear();
    show_way_calls_ = 0;
    Open();
    // Both values are edited first, so a case that wrongly applied them would show order 0 or
    // delay 7.
    QTest::mouseClick(Option(0), Qt::LeftButton);
    DelayBox()->selectAll();
    QTest::keyClicks(DelayBox(), "7");
    c.act();
    EXPECT_EQ(dialog_->isVisible(), !c.closes);
    ExpectNothingChanged();
  }
}

TEST_F(SettingsDialogTest, TabGoesOkCancelDelayThenOptionsUpwards) {
  Open();
  // Each option is a tab stop of its own, though only OptWay(1) is checked.
  const char* chain[] = {"CmdStart",  "CmdCancel", "Text1",    "OptWay(3)",
                         "OptWay(2)", "OptWay(1)", "OptWay(0)"};
  for (const char* name : chain) {
    ASSERT_NE(dialog_->focusWidget(), nullptr);
    EXPECT_EQ(dialog_->focusWidget()->objectName(), name);
    QTest::keyClick(dialog_->focusWidget(), Qt::Key_Tab);
  }
}

TEST_F(SettingsDialogTest, LongStoredDelayIsShownInFullButTypingTakesOneCharacter) {
  backend_.entries[At("Delay")] = "25";
  Open();
  QLineEdit* box = DelayBox();
  EXPECT_EQ(box->text(), "25");
  box->setFocus();
  // Moves the cursor to the end without selecting, so that typing would add to the text and not
  // replace it.
  box->end(false);
  QTest::keyClicks(box, "3");
  EXPECT_EQ(box->text(), "25");
  // Leaves "2", which already fills the box, so the "4" is refused as well.
  QTest::keyClick(box, Qt::Key_Backspace);
  QTest::keyClicks(box, "4");
  EXPECT_EQ(box->text(), "2");
  box->clear();
  QTest::keyClicks(box, "89");
  EXPECT_EQ(box->text(), "8");
}

}  // namespace
}  // namespace parleon
