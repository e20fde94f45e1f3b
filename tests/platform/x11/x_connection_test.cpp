// The test framework before Xlib, whose macros (None among them) clash with its names.
// clang-format off
#include <gtest/gtest.h>
#include "platform/x11/x_connection.h"
// clang-format on

#include <stdlib.h>

#include <optional>
#include <string>

namespace parleon::x11 {
namespace {

// Sets an environment variable for the length of a test, and puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* before = std::getenv(name)) before_ = before;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (before_) {
      setenv(name_, before_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> before_;
};

struct Case {
  const char* name;
  const char* wayland_display;
  OpenFailure failure;
};

class LazyXConnectionTest : public testing::TestWithParam<Case> {};

// A display that cannot be opened is tried only when first asked for, and fails as an
// XConnection made at once would, without the set-up.
TEST_P(LazyXConnectionTest, OpensAtTheFirstUseAndReportsAFailureAsBefore) {
  const ScopedEnv display("DISPLAY", ":65000");  // no server listens there
  const ScopedEnv wayland("WAYLAND_DISPLAY", GetParam().wayland_display);
  int set_ups = 0;
  LazyXConnection connection([&](Display*) { ++set_ups; });
  EXPECT_FALSE(connection.Opened());

  EXPECT_EQ(connection.display(), nullptr);
  EXPECT_TRUE(connection.Opened());
  EXPECT_EQ(connection.Open().open_failure(), GetParam().failure);
  EXPECT_FALSE(connection.Open().lost());
  EXPECT_EQ(set_ups, 0);
}

INSTANTIATE_TEST_SUITE_P(Failures, LazyXConnectionTest,
                         testing::Values(Case{"NoDisplay", nullptr, OpenFailure::kNoDisplay},
                                         Case{"WaylandOnly", "wayland-0",
                                              OpenFailure::kWaylandOnly}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace parleon::x11
