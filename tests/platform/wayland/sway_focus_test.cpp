#include "platform/wayland/sway_focus.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace parleon::wayland {
namespace {

struct TreeCase {
  std::string_view tree;
  std::optional<bool> x11;
};

TEST(SwayFocusTest, TheFocusedNodesShellTellsAnX11WindowFromANativeOne) {
  const TreeCase cases[] = {
      {R"({"type":"root","nodes":[{"type":"output","nodes":[{"type":"workspace","nodes":[
          {"type":"con","shell":"xdg_shell","focused":false},
          {"type":"con","shell":"xwayland","focused":true}]}]}]})",
       true},
      {R"({"nodes":[{"nodes":[{"shell":"xwayland"},{"shell":"xdg_shell","focused":true}]}]})",
       false},
      {R"({"nodes":[{"nodes":[],"floating_nodes":[{"shell":"xwayland","focused":true}]}]})", true},
      {R"({"nodes":[{"type":"workspace","focused":true,"nodes":[]}]})", false},  // no window
      {R"({"nodes":[{"shell":"xwayland"}]})", false},                            // nothing focused
      {"not json", std::nullopt},
      {"[1, 2]", std::nullopt},
  };
  for (const TreeCase& test : cases) {
    EXPECT_EQ(FocusedWindowIsX11(test.tree), test.x11) << test.tree;
  }
}

}  // namespace
}  // namespace parleon::wayland
