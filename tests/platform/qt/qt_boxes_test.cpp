/*
 * Opens real modal boxes and answers them as a user would. A call to QtBoxes returns only when its
 * box is closed, so the test queues its steps with OnNextBox beforehand, and they run inside the
 * box's own event loop. Each action has to close the box, or the call would wait on.
 */
#include "platform/qt/qt_boxes.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

namespace parleon {
namespace {

// Runs `act` on the box that the next call opens, once it is open.
void OnNextBox(std::function<void(QWidget*)> act) {
  // A zero timer fires only once an event loop runs, which here is the box's. The function is
  // moved into the timer because the parameter is gone by then; whatever it captured by reference
  // must still be alive.
  QTimer::singleShot(0, [act = std::move(act)] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    act(box);
  });
}

TEST(QtBoxesTest, ErrorBoxHasTheErrorIconOneOkAndTheProductTitle) {
  QtBoxes boxes;
  // Shows that the action ran: a ShowError that opened no box would otherwise pass without a
  // single check.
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
  // Rejecting or closing gives an empty answer even after typing, the same as accepting an emptied
  // field, so a caller cannot tell the two apart.
  struct Case {
    const char* title;
    const char* shown_title;
    const char* typed;
    std::function<void(QInputDialog*)> close;
    const char* answer;
  };
  const Case cases[] = {
      {"", "Parleon", "edited", [](QInputDialog* box) { box->accept(); }, "edited"},
      {"Other", "Other", "", [](QInputDialog* box) { box->accept(); }, ""},
      {"", "Parleon", "edited", [](QInputDialog* box) { box->reject(); }, ""},
      {"", "Parleon", "edited", [](QInputDialog* box) { box->close(); }, ""},
  };
  QtBoxes boxes;
  for (const Case& c : cases) {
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

// The field's own maximum length would cut the message.
TEST(QtBoxesTest, InputBoxKeepsALongMessageWholeAndLetsItGrow) {
  // Goes past QLineEdit's default limit of 32767 characters, and "end" marks the tail that a cut
  // would lose.
  const std::string message = std::string(40000, 'a') + "end";
  QtBoxes boxes;
  OnNextBox([](QWidget* widget) {
    auto* field = widget->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    // Moves the cursor to the end without selecting, as a typed key would replace selected text.
    field->end(false);
    QTest::keyClicks(field, "!");
    qobject_cast<QInputDialog*>(widget)->accept();
  });
  const std::string answer = boxes.InputBox("Edit Message", "", message);
  EXPECT_EQ(answer.size(), message.size() + 1);  // a mismatch of the whole text would flood the log
  EXPECT_TRUE(answer == message + "!");
}

}  // namespace
}  // namespace parleon
