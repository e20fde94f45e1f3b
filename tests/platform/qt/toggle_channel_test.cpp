#include "platform/qt/toggle_channel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <future>
#include <memory>
#include <string>

#include "fakes/fakes.h"

namespace parleon {
namespace {

class ToggleChannelTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(runtime_.isValid());
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
  }

  static std::unique_ptr<ToggleChannel> MakeChannel(fakes::FakeKeyState** key = nullptr) {
    auto f12 = std::make_unique<fakes::FakeKeyState>();
    if (key != nullptr) *key = f12.get();
    return std::make_unique<ToggleChannel>(std::move(f12));
  }

  // Runs the command as a second process would, while this one's event loop serves the channel.
  static std::string Toggle() {
    std::future<std::string> answer = std::async(std::launch::async, SendToggle);
    while (answer.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
      QCoreApplication::processEvents();
    }
    return answer.get();
  }

  QTemporaryDir runtime_;
};

TEST_F(ToggleChannelTest, EachToggleReadsAsOnePressOfF12) {
  fakes::FakeKeyState* key = nullptr;
  const std::unique_ptr<ToggleChannel> channel = MakeChannel(&key);
  ASSERT_TRUE(channel->Listening());
  EXPECT_FALSE(channel->IsF12Down());
  EXPECT_EQ(Toggle(), "");
  EXPECT_TRUE(channel->IsF12Down());
  EXPECT_FALSE(channel->IsF12Down());
  key->f12_down = true;  // the key itself still counts
  EXPECT_TRUE(channel->IsF12Down());
}

TEST_F(ToggleChannelTest, OnlyTheFirstInstanceListensAndAKilledOnesSocketIsTakenOver) {
  {
    QFile stale(ToggleSocketPath());  // what a killed instance leaves: a socket nobody answers
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  }
  const std::unique_ptr<ToggleChannel> first = MakeChannel();
  EXPECT_TRUE(first->Listening());
  const std::unique_ptr<ToggleChannel> second = MakeChannel();
  EXPECT_FALSE(second->Listening());
  EXPECT_EQ(Toggle(), "");
  EXPECT_TRUE(first->IsF12Down());
  EXPECT_FALSE(second->IsF12Down());
}

TEST_F(ToggleChannelTest, TheCommandSaysWhenNoInstanceRuns) {
  EXPECT_EQ(Toggle(), "parleon: Parleon is not running\n");
  qunsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(Toggle(), "parleon: XDG_RUNTIME_DIR is not set, so no Parleon can be reached\n");
}

}  // namespace
}  // namespace parleon
