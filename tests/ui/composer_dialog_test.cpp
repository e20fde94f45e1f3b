/*
 * Runs the message composer's dialog against a fake list and fake boxes. Open shows a fresh dialog
 * each time, but the Composer, the list and the boxes belong to the fixture, so the colour taken
 * by one dialog is there for the next and the added items pile up. Tests find the controls by
 * object name, set colour and text through Compose and then add, cancel or close. They read the
 * outcome from the dialog's visibility and result, from the list and from the recorded errors.
 */
#include "ui/composer_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

#include "fakes/fakes.h"
#include "ui/twips.h"

namespace parleon {
namespace {

using fakes::FakeBoxes;
using fakes::FakeMessageList;
using Items = std::vector<std::string>;

class ComposerDialogTest : public testing::Test {
 protected:
  // A dialog as an opening makes it, shown without a nested loop so that the test can drive it.
  std::unique_ptr<ComposerDialog> Open() {
    // The dialog works on the fixture's objects, so a test that opens several in a row sees what
    // the earlier ones left in composer_ and list_.
    auto dialog = std::make_unique<ComposerDialog>(composer_, list_, boxes_, icon_);
    dialog->show();
    return dialog;
  }
  template <typename Widget = QAbstractButton>
  static Widget* Find(QWidget& dialog, const QString& name) {
    auto* widget = dialog.findChild<Widget*>(name);
    // A failed expectation names the widget but does not end the test; the pointer goes back to
    // the caller as it is.
    EXPECT_NE(widget, nullptr) << name.toStdString();
    return widget;
  }
  static QLineEdit* Text(QWidget& dialog) { return Find<QLineEdit>(dialog, "TxtMsg"); }
  static void Compose(QWidget& dialog, const char* color, const QString& text) {
    // A null colour leaves the option as the dialog opened with it, which is how tests observe the
    // kept colour.
    if (color != nullptr) Find(dialog, color)->click();
    Text(dialog)->setText(text);
  }

  Composer composer_;
  FakeMessageList list_;
  FakeBoxes boxes_;
  // Filled with a real pixmap so that the icon has an identity of its own; the layout test
  // compares its cacheKey with the dialog's.
  QIcon icon_{[] {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    return pixmap;
  }()};
};

TEST_F(ComposerDialogTest, OpensInItsInitialStateAndLayout) {
  auto dialog = Open();
  EXPECT_EQ(dialog->windowTitle(), "Add Message");
  EXPECT_EQ(dialog->windowIcon().cacheKey(), icon_.cacheKey());
  // Neither bit may be set, so the title bar offers no minimize or maximize button.
  EXPECT_FALSE(dialog->windowFlags() &
               (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  const int dpi = dialog->logicalDpiX();
  const auto px = [dpi](int twips) { return TwipsToPixels(twips, dpi); };
  EXPECT_EQ(dialog->size(), QSize(px(6780), px(2370)));
  // Equal limits mean that the user cannot resize the dialog.
  EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
  EXPECT_EQ(Find<QPushButton>(*dialog, "CmdCancel")->geometry(),
            QRect(px(5160), px(1860), px(1455), px(315)));
  // Glow2 heads the right column of its frame, Wave2 that of the effects.
  EXPECT_EQ(Find(*dialog, "OptColor(5)")->text(), "Glow2");
  EXPECT_EQ(Find(*dialog, "OptColor(5)")->pos(), QPoint(px(1320), px(300)));
  EXPECT_EQ(Find(*dialog, "OptEffect(5)")->text(), "Wave2");
  EXPECT_EQ(Find(*dialog, "OptEffect(5)")->pos(), QPoint(px(1200), px(300)));
  EXPECT_EQ(Find(*dialog, "OptEffect(3)")->pos(), QPoint(px(1200), px(780)));

  EXPECT_TRUE(Text(*dialog)->text().isEmpty());
  EXPECT_EQ(Text(*dialog)->palette().color(QPalette::Base), QColor(0x4D, 0x7F, 0xE6));
  // No colour kept yet: None, what the message gets.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(Find(*dialog, QStringLiteral("OptColor(%1)").arg(i))->isChecked(), i == 0) << i;
  }
  EXPECT_TRUE(Find(*dialog, "OptEffect(0)")->isChecked());
  for (const char* name : {"CmdAdd", "CmdCancel"}) {
    EXPECT_FALSE(Find<QPushButton>(*dialog, name)->isDefault()) << name;
  }
}

TEST_F(ComposerDialogTest, FocusRunsFromTheTextThroughTheButtonsToTheOptions) {
  auto dialog = Open();
  QStringList expected = {"TxtMsg", "CmdAdd", "CmdCancel"};
  for (int i = 0; i < 10; ++i) expected << QStringLiteral("OptColor(%1)").arg(i);
  for (int i = 0; i < 6; ++i) expected << QStringLiteral("OptEffect(%1)").arg(i);
  QStringList order;
  QWidget* widget = Text(*dialog);
  // The focus chain is a ring, so the walk ends when it is back at the text. Widgets that Tab does
  // not reach, such as labels or frames, are passed over by their focus policy.
  do {
    if (widget->focusPolicy() & Qt::TabFocus) order << widget->objectName();
    widget = widget->nextInFocusChain();
  } while (widget != Text(*dialog));
  EXPECT_EQ(order, expected);
}

TEST_F(ComposerDialogTest, EnterInTheTextAddsWhateverModifiersAreHeld) {
  const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
      {Qt::Key_Return, Qt::NoModifier},      {Qt::Key_Return, Qt::ShiftModifier},
      {Qt::Key_Return, Qt::ControlModifier}, {Qt::Key_Return, Qt::AltModifier},
      {Qt::Key_Enter, Qt::KeypadModifier},
  };
  // Each pass opens its own dialog because the one before has closed; the shared list then holds
  // one item for every key.
  for (const auto& [key, modifiers] : keys) {
    auto dialog = Open();
    Compose(*dialog, "OptColor(1)", " hi ");
    QTest::keyClick(Text(*dialog), key, modifiers);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
  }
  // The blanks around "hi" are kept, so the text is added untrimmed behind its colour prefix.
  EXPECT_EQ(list_.items, Items(5, "red: hi "));
}

// Neither key may close the dialog from these controls: Escape does not reject it, and Return on
// an option does not reach the Add button.
TEST_F(ComposerDialogTest, EscapeAndEnterElsewhereLeaveItOpen) {
  auto dialog = Open();
  Compose(*dialog, "OptColor(1)", "hi");
  QTest::keyClick(Text(*dialog), Qt::Key_Escape);
  for (const char* option : {"OptColor(1)", "OptEffect(2)"}) {
    QTest::keyClick(Find(*dialog, option), Qt::Key_Return);
    QTest::keyClick(Find(*dialog, option), Qt::Key_Escape);
  }
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(list_.items.empty());
}

TEST_F(ComposerDialogTest, BlankTextShowsTheMessageAndStaysOpenForALaterAdd) {
  auto dialog = Open();
  Compose(*dialog, "OptColor(3)", "   ");
  Find(*dialog, "CmdAdd")->click();
  EXPECT_EQ(boxes_.errors, Items{"The message box can not be blank!"});
  EXPECT_TRUE(dialog->isVisible());
  // The refused text stays in the box, so the user can go on from it.
  EXPECT_EQ(Text(*dialog)->text(), "   ");
  EXPECT_TRUE(list_.items.empty());

  Compose(*dialog, "OptColor(1)", "ok");
  Find(*dialog, "OptEffect(2)")->click();
  Find(*dialog, "CmdAdd")->click();
  EXPECT_FALSE(dialog->isVisible());
  // The prefixes stand in a set order, colour and then effect, whichever was clicked first.
  EXPECT_EQ(list_.items, Items{"red:wave:ok"});
}

TEST_F(ComposerDialogTest, CancelAndTheCloseBoxDiscardAndKeepTheTags) {
  auto first = Open();
  Compose(*first, "OptColor(1)", "a");
  Find(*first, "CmdAdd")->click();

  // This dialog opens with red kept from the first. Its clicks on another colour and an effect
  // must be forgotten, or the last dialog's "d" would carry them.
  auto cancelled = Open();
  Compose(*cancelled, "OptColor(3)", "b");
  Find(*cancelled, "OptEffect(1)")->click();
  Find(*cancelled, "CmdCancel")->click();
  EXPECT_FALSE(cancelled->isVisible());
  EXPECT_EQ(cancelled->result(), QDialog::Rejected);

  auto closed = Open();
  Compose(*closed, "OptColor(3)", "c");
  closed->close();
  EXPECT_FALSE(closed->isVisible());

  auto last = Open();
  // Nothing is clicked here, so "red:d" can only come from the tags of the last message that was
  // added.
  Compose(*last, nullptr, "d");
  Find(*last, "CmdAdd")->click();
  EXPECT_EQ(list_.items, (Items{"red:a", "red:d"}));
}

TEST_F(ComposerDialogTest, OpensWithTheKeptColourCheckedAndAddsTheSamePrefixesAsBefore) {
  struct Step {
    const char* color;  // the option clicked; nullptr: left as it opened
    int checked_at_open;
    const char* text;
  };
  // Each row depends on the one before. "b" takes colour 1, so "c" opens with 1 checked and gets
  // "red:" without a click; "f" goes back to 0, and from then on there is no prefix.
  const Step steps[] = {
      {nullptr, 0, "a"}, {"OptColor(1)", 0, "b"}, {nullptr, 1, "c"}, {"OptColor(7)", 1, "d"},
      {nullptr, 7, "e"}, {"OptColor(0)", 7, "f"}, {nullptr, 0, "g"},
  };
  for (const Step& step : steps) {
    auto dialog = Open();
    EXPECT_EQ(Find(*dialog, QStringLiteral("OptColor(%1)").arg(step.checked_at_open))->isChecked(),
              true)
        << step.text;
    Compose(*dialog, step.color, QString::fromLatin1(step.text));
    Find(*dialog, "CmdAdd")->click();
  }
  // As when the dialog opened with no colour checked and kept the last one taken.
  EXPECT_EQ(list_.items, (Items{"a", "red:b", "red:c", "flash1:d", "flash1:e", "f", "g"}));
}

}  // namespace
}  // namespace parleon
