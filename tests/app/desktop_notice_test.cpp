/*
 * Checks the wording of the desktop notice and the way it reaches the user. The first test
 * compares DesktopNoticeText with the full expected text for several combinations of desktop
 * facts. The other two call GiveDesktopNotice with FakeBoxes and read the errors and questions it
 * recorded: without a function that adds the shortcut the notice is an error box, with one it
 * becomes a question.
 */
#include "app/desktop_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fakes.h"

namespace parleon {
namespace {

using fakes::FakeBoxes;

// The texts are compared whole, so a change of wording in the program needs the same change here.
constexpr char kThroughThePortal[] =
    "This desktop offers programs no virtual keyboard, so Parleon types through its "
    "remote-desktop portal, into every window. It can type there only the characters of the "
    "keyboard layout in use: others, such as letters of other languages or emoji, are left out, "
    "and a box names them.";
constexpr char kTypesX11Only[] =
    "This desktop offers programs no virtual keyboard, so Parleon can type here only into X11 "
    "windows (programs that run through Xwayland). To type into every window, log in to an X11 "
    "session, or use a compositor that offers one, such as sway.";

TEST(DesktopNoticeTest, SaysWhatWorksWhereAndNamesTheChosenKey) {
  // Only the first flag, Ctrl, is set, which the expected text spells as Ctrl+F9.
  const Hotkey ctrl_f9{HotkeyKey::kF9, true, false, false};
  // A desktop where both typing and the key work everywhere gets an empty text. Otherwise the
  // typing part comes first and the key part follows after a blank line. The command appears only
  // in the rows where the key is not heard everywhere, and the default Hotkey in the last row
  // reads as F12.
  const struct {
    DesktopFacts facts;
    std::string text;
  } cases[] = {
      {{Typing::kEveryWindow, KeyHeard::kEveryWindow, {}, "/p --toggle"}, ""},
      {{Typing::kX11WindowsOnly, KeyHeard::kEveryWindow, {}, "/p --toggle"}, kTypesX11Only},
      {{Typing::kPortal, KeyHeard::kEveryWindow, {}, "/p --toggle"}, kThroughThePortal},
      {{Typing::kPortalAndXTest, KeyHeard::kEveryWindow, {}, "/p --toggle"},
       std::string(kThroughThePortal) +
           "\n\nInto X11 windows (programs that run through Xwayland) it types every character."},
      {{Typing::kX11WindowsOnly, KeyHeard::kX11WindowsOnly, ctrl_f9, "/p --toggle"},
       std::string(kTypesX11Only) +
           "\n\nThis desktop lets Parleon hear Ctrl+F9 by itself only while an X11 window (a "
           "program that runs through Xwayland) has the focus. To start and stop sending with "
           "Ctrl+F9 in every window, add a keyboard shortcut for Ctrl+F9 in the desktop's "
           "keyboard settings that runs this command:\n\n/p --toggle"},
      {{Typing::kEveryWindow, KeyHeard::kNowhere, {}, "/usr/bin/parleon --toggle"},
       "This desktop does not let Parleon hear F12 by itself. To start and stop sending with F12 "
       "in every window, add a keyboard shortcut for F12 in the desktop's keyboard settings that "
       "runs this command:\n\n/usr/bin/parleon --toggle"},
  };
  for (const auto& [facts, text] : cases) EXPECT_EQ(DesktopNoticeText(facts), text);
}

TEST(DesktopNoticeTest, WithoutAnOfferTheNoticeIsAnErrorBox) {
  FakeBoxes boxes;
  GiveDesktopNotice(boxes, "notice", {});
  EXPECT_EQ(boxes.errors, std::vector<std::string>{"notice"});
  EXPECT_TRUE(boxes.questions.empty());
  // An empty notice opens no box, so the count below is still the one error from the first call.
  GiveDesktopNotice(boxes, "", {});
  EXPECT_EQ(boxes.errors.size(), 1u);
}

TEST(DesktopNoticeTest, TheShortcutIsAddedOnlyWithTheUsersYes) {
  // choice is the index of the answer, 0 for Add Shortcut and 1 for Not Now. problem is what the
  // adding function returns, where an empty string means success. added is how often that function
  // must run: once after a yes, even if it fails, and otherwise not at all.
  const struct {
    int choice;
    std::string problem;
    int added;
    std::vector<std::string> errors;
  } cases[] = {
      {0, "", 1, {}},
      {0, "gsettings: no schema", 1, {"Parleon could not add the shortcut: gsettings: no schema"}},
      {1, "", 0, {}},
      {-1, "", 0, {}},  // no choice left: the box was closed
  };
  for (const auto& [choice, problem, added, errors] : cases) {
    FakeBoxes boxes;
    if (choice >= 0) boxes.choices.push_back(choice);
    int calls = 0;
    GiveDesktopNotice(boxes, "notice", [&calls, &problem] {
      ++calls;
      return problem;
    });
    // Must be an ASSERT, because the lines below read questions[0].
    ASSERT_EQ(boxes.questions.size(), 1u);
    EXPECT_EQ(boxes.questions[0].text,
              "notice\n\nParleon can add this shortcut for you, as the custom shortcut \"Parleon: "
              "start or stop sending\" in Settings \u2192 Keyboard \u2192 View and Customize "
              "Shortcuts \u2192 Custom Shortcuts, where you can change or remove it. Add it now?");
    EXPECT_EQ(boxes.questions[0].captions, (std::vector<std::string>{"Add Shortcut", "Not Now"}));
    EXPECT_EQ(calls, added);
    EXPECT_EQ(boxes.errors, errors);
  }
}

}  // namespace
}  // namespace parleon
