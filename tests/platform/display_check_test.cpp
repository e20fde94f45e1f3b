/*
 * Feeds the display check made-up environments and compares whether it reports a missing display.
 */
#include "platform/display_check.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace parleon {
namespace {

TEST(DisplayCheckTest, AWindowNeedsADisplayUnlessQtIsToldToDoWithout) {
  using Variables = std::map<std::string, std::string>;
  struct Case {
    Variables variables;
    bool missing;
  };
  // An empty variable counts like an unset one, and one entry of a platform list that needs no
  // display, such as vnc after xcb, is enough.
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
    const auto environment = [&](const char* name) -> const char* {
      const auto it = c.variables.find(name);
      return it == c.variables.end() ? nullptr : it->second.c_str();
    };
    const auto missing = MissingDisplay(environment);
    EXPECT_EQ(missing.has_value(), c.missing) << testing::PrintToString(c.variables);
    if (missing) {
      // An empty message would pass here, since npos equals size() - 1 for size 0, but the next
      // check fails it.
      EXPECT_EQ(missing->find('\n'), missing->size() - 1);  // one line
      EXPECT_NE(missing->find("DISPLAY"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace parleon
