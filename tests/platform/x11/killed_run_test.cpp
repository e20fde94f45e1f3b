#include "platform/x11/killed_run.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fakes/fake_clock.h"
#include "fakes/fakes.h"

namespace parleon::x11 {
namespace {

// What happens first after the sender is made.
enum class First { kEventLoop, kKeys };

struct Case {
  const char* name;
  First first;
};

class UndoKilledRunFirstTest : public testing::TestWithParam<Case> {};

// Whichever comes first, the event loop's first turn or keys handed over (a Start or an F12
// held from the very start), the undo runs once and before any key reaches the sender.
TEST_P(UndoKilledRunFirstTest, UndoesOnceBeforeAnyKey) {
  fakes::FakeClock clock;
  std::vector<std::string> log;
  auto owned = std::make_unique<fakes::FakeKeySender>();
  fakes::FakeKeySender& inner = *owned;
  inner.while_sending = [&] { log.push_back("send " + inner.sent.back()); };
  UndoKilledRunFirst sender(std::move(owned), clock, [&] { log.emplace_back("undo"); });
  EXPECT_TRUE(log.empty());  // nothing before the event loop runs

  if (GetParam().first == First::kEventLoop) {
    clock.Advance(1);
    EXPECT_EQ(log, std::vector<std::string>{"undo"});
  }
  sender.Send("hi");
  clock.Advance(1000);
  sender.Send("again");

  EXPECT_EQ(log, (std::vector<std::string>{"undo", "send hi", "send again"}));
}

INSTANTIATE_TEST_SUITE_P(Order, UndoKilledRunFirstTest,
                         testing::Values(Case{"EventLoopFirst", First::kEventLoop},
                                         Case{"KeysFirst", First::kKeys}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UndoKilledRunFirst, UndoesInTheFirstTurnOfTheEventLoop) {
  fakes::FakeClock clock;
  int undone = 0;
  UndoKilledRunFirst sender(std::make_unique<fakes::FakeKeySender>(), clock, [&] { ++undone; });
  EXPECT_TRUE(clock.RunNextTick());
  EXPECT_EQ(clock.Now(), 1);
  EXPECT_EQ(undone, 1);
  EXPECT_FALSE(clock.RunNextTick());  // and never again
}

TEST(UndoKilledRunFirst, PassesTheRestOn) {
  fakes::FakeClock clock;
  auto owned = std::make_unique<fakes::FakeKeySender>();
  fakes::FakeKeySender& inner = *owned;
  inner.asynchronous = true;
  UndoKilledRunFirst sender(std::move(owned), clock, [] {});
  int idle = 0;
  sender.SetIdleHandler([&] { ++idle; });
  sender.SetPauseCheck([] { return true; });
  sender.Send("x");
  EXPECT_TRUE(sender.Typing());
  sender.Stop();
  EXPECT_EQ(inner.stops, 1);
  EXPECT_TRUE(inner.pause_check());
  inner.FinishTyping();
  EXPECT_FALSE(sender.Typing());
  EXPECT_EQ(idle, 1);
}

}  // namespace
}  // namespace parleon::x11
