/*
 * Checks that FocusedWindowOf finds the focused window in a sway tree, tiled or floating, and
 * tells from its shell whether it is an X11 window.
 */
#include "platform/wayland/sway_focus.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace parleon::wayland {
namespace {

struct TreeCase {
  std::string_view tree;
  std::optional<FocusedWindowInfo> focused;
};

TEST(SwayFocusTest, TheFocusedNodesShellTellsAnX11WindowFromANativeOne) {
  // Two kinds of nothing are kept apart: a readable tree with no focused window gives an empty
  // FocusedWindowInfo, while text that is not a JSON object gives nullopt. A focused window
  // without a pid is still reported, with pid 0.
  const TreeCase cases[] = {
      {R"({"type":"root","nodes":[{"type":"output","nodes":[{"type":"workspace","nodes":[
          {"type":"con","shell":"xdg_shell","focused":false},
          {"type":"con","shell":"xwayland","pid":7,"focused":true}]}]}]})",
       FocusedWindowInfo{true, 7}},
      {R"({"nodes":[{"nodes":[{"shell":"xwayland"},{"shell":"xdg_shell","pid":9,"focused":true}]}]})",
       FocusedWindowInfo{false, 9}},
      {R"({"nodes":[{"nodes":[],"floating_nodes":[{"shell":"xwayland","focused":true}]}]})",
       FocusedWindowInfo{true, 0}},
      {R"({"nodes":[{"type":"workspace","focused":true,"nodes":[]}]})",  // no window
       FocusedWindowInfo{}},
      {R"({"nodes":[{"shell":"xwayland","pid":3}]})", FocusedWindowInfo{}},  // nothing focused
      {"not json", std::nullopt},
      {"[1, 2]", std::nullopt},
  };
  for (const TreeCase& test : cases) {
    EXPECT_EQ(FocusedWindowOf(test.tree), test.focused) << test.tree;
  }
}

}  // namespace
}  // namespace parleon::wayland
