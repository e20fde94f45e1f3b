#include "platform/win32/win32_key_sender.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <utility>

#include "fakes/fake_clock.h"
#include "fakes/fakes.h"

namespace parleon::win32 {
namespace {

constexpr const char* kRefused =
    "Windows refused to type into the window that has the focus. If that program runs as "
    "administrator, Parleon must run as administrator too to type into it.";

// A system input stream that takes only as many events as it is told, and records what it got.
struct FakeStream {
  Win32KeySender::Injector Injector() {
    return [this](unsigned count, INPUT* inputs) {
      received.assign(inputs, inputs + count);
      ++calls;
      return accept_all ? count : 0u;
    };
  }
  bool accept_all = true;
  int calls = 0;
  std::vector<INPUT> received;
};

// Runs the event loop until the sender has typed all it was handed.
void TypeAll(fakes::FakeClock& clock, const KeySender& sender) {
  while (sender.Typing() && clock.RunNextTick()) {
  }
}

TEST(Win32KeySender, HandsAShortTextOverInOneCall) {
  fakes::FakeClock clock;
  fakes::FakeBoxes boxes;
  FakeStream stream;
  Win32KeySender sender(clock, boxes, stream.Injector());
  sender.Send("ab{ENTER}");
  EXPECT_EQ(stream.calls, 0) << "Send returns before the keys are handed over";
  TypeAll(clock, sender);
  EXPECT_EQ(stream.calls, 1);
  EXPECT_GE(stream.received.size(), 6u);
  EXPECT_TRUE(boxes.errors.empty());
}

TEST(Win32KeySender, SendsNothingForAnEmptyText) {
  fakes::FakeClock clock;
  fakes::FakeBoxes boxes;
  FakeStream stream;
  Win32KeySender sender(clock, boxes, stream.Injector());
  sender.Send("");
  TypeAll(clock, sender);
  EXPECT_EQ(stream.calls, 0);
}

TEST(Win32KeySender, ReportsARefusalOnceUntilATypingGoesThrough) {
  fakes::FakeClock clock;
  fakes::FakeBoxes boxes;
  FakeStream stream;
  Win32KeySender sender(clock, boxes, stream.Injector());
  stream.accept_all = false;
  sender.Send("a{ENTER}");
  sender.Send("b{ENTER}");
  TypeAll(clock, sender);
  EXPECT_EQ(boxes.errors, std::vector<std::string>{kRefused});

  stream.accept_all = true;
  sender.Send("c{ENTER}");
  TypeAll(clock, sender);
  stream.accept_all = false;
  sender.Send("d{ENTER}");
  TypeAll(clock, sender);
  EXPECT_EQ(boxes.errors, (std::vector<std::string>{kRefused, kRefused}));
  EXPECT_EQ(stream.calls, 4);
}

// A tick that comes while the box is open must not open a second one.
TEST(Win32KeySender, OpensNoSecondBoxFromWithinTheFirst) {
  fakes::FakeClock clock;
  fakes::FakeBoxes boxes;
  FakeStream stream;
  stream.accept_all = false;
  Win32KeySender sender(clock, boxes, stream.Injector());
  boxes.while_open = [&] { sender.Send("again{ENTER}"); };
  sender.Send("a{ENTER}");
  TypeAll(clock, sender);
  EXPECT_EQ(boxes.errors.size(), 1u);
  EXPECT_EQ(stream.calls, 2);
}

// Key-downs minus key-ups of the events, per key (a Unicode packet by its code unit).
std::map<std::pair<WORD, WORD>, int> HeldAfter(const std::vector<INPUT>& inputs) {
  std::map<std::pair<WORD, WORD>, int> held;
  for (const INPUT& input : inputs) {
    held[{input.ki.wVk, input.ki.wScan}] += input.ki.dwFlags & KEYEVENTF_KEYUP ? -1 : 1;
  }
  std::erase_if(held, [](const auto& entry) { return entry.second == 0; });
  return held;
}

// A long text goes over in steps that each leave no key down and split no character; a stop
// between them hands nothing more over.
TEST(Win32KeySender, HandsALongTextOverInWholeStepsAndStopsBetweenThem) {
  std::string emoji_text = "a";
  for (int i = 0; i < 300; ++i) emoji_text += "\xF0\x9F\x98\x80";
  for (bool stop : {false, true}) {
    fakes::FakeClock clock;
    fakes::FakeBoxes boxes;
    std::vector<std::vector<INPUT>> steps;
    Win32KeySender sender(clock, boxes, [&](unsigned count, INPUT* inputs) {
      steps.emplace_back(inputs, inputs + count);
      return count;
    });
    sender.Send(emoji_text + "{ENTER}");
    clock.RunNextTick();
    if (stop) sender.Stop();
    TypeAll(clock, sender);
    if (stop) {
      EXPECT_EQ(steps.size(), 1u);
    } else {
      EXPECT_GT(steps.size(), 1u);
    }
    std::size_t units = 0;
    for (const std::vector<INPUT>& step : steps) {
      EXPECT_TRUE(HeldAfter(step).empty());
      const WORD last_unit = step.back().ki.wScan;
      EXPECT_FALSE(step.back().ki.dwFlags & KEYEVENTF_UNICODE && IS_HIGH_SURROGATE(last_unit));
      for (const INPUT& input : step) units += input.ki.dwFlags & KEYEVENTF_UNICODE ? 1 : 0;
    }
    if (!stop) {
      EXPECT_EQ(units, 2u * 600u) << "every half of every character, down and up";
    }
  }
}

}  // namespace
}  // namespace parleon::win32
