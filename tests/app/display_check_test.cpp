/*
 * Checks when a display counts as missing and how one that cannot be opened is named. Both tests
 * pass a map of variables through Of in place of the real environment, so the results do not
 * depend on the machine.
 */
#include "app/display_check.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace parleon {
namespace {

using Variables = std::map<std::string, std::string>;

// Answers nullptr for an absent variable, as getenv does, and an empty string for one set to
// nothing. The lambda holds a reference, so the map must outlive the Environment.
Environment Of(const Variables& variables) {
  return [&variables](const char* name) -> const char* {
    const auto it = variables.find(name);
    return it == variables.end() ? nullptr : it->second.c_str();
  };
}

TEST(DisplayCheckTest, AWindowNeedsADisplayUnlessQtIsToldToDoWithout) {
  struct Case {
    Variables variables;
    bool missing;
  };
  // An empty variable counts as no display. In a platform list one entry that needs no display is
  // enough: "xcb;vnc:size=800x600" passes, "wayland-egl;xcb" does not.
  const Case cases[] = {
      {{}, true},
      {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, true},
      {{{"QT_QPA_PLATFORM", "xcb"}}, true},
      {{{"QT_QPA_PLATFORM", "wayland-egl;xcb"}}, true},
      {{{"DISPLAY", ":0"}}, false},
      {{{"WAYLAND_DISPLAY", "wayland-1"}}, false},
      {{{"QT_QPA_PLATFORM", "offscreen"}}, false},
      {{{"QT_QPA_PLATFORM", "xcb;vnc:size=800x600"}}, false},
  };
  for (const Case& c : cases) {
    const auto missing = MissingDisplay(Of(c.variables));
    EXPECT_EQ(missing.has_value(), c.missing) << testing::PrintToString(c.variables);
    if (missing) {
      EXPECT_EQ(missing->find('\n'), missing->size() - 1);  // one line
      EXPECT_NE(missing->find("DISPLAY"), std::string::npos);
    }
  }
}

TEST(DisplayCheckTest, ADisplayThatCannotBeOpenedIsNamed) {
  struct Case {
    Variables variables;
    const char* line;
  };
  // An empty variable is left out of the message; with both set, DISPLAY comes first.
  const Case cases[] = {
      {{{"DISPLAY", ":9"}, {"WAYLAND_DISPLAY", ""}},
       "Parleon cannot start: it could not open its window on the display DISPLAY=:9.\n"},
      {{{"WAYLAND_DISPLAY", "wayland-9"}},
       "Parleon cannot start: it could not open its window on the display "
       "WAYLAND_DISPLAY=wayland-9.\n"},
      {{{"DISPLAY", ":9"}, {"WAYLAND_DISPLAY", "wayland-9"}},
       "Parleon cannot start: it could not open its window on the display DISPLAY=:9 or "
       "WAYLAND_DISPLAY=wayland-9.\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnopenedDisplay(Of(c.variables)), c.line) << testing::PrintToString(c.variables);
  }
}

}  // namespace
}  // namespace parleon
