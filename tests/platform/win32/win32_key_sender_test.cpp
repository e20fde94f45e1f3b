#include "platform/win32/win32_key_sender.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "fakes/fakes.h"

namespace parleon {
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

TEST(Win32KeySender, HandsTheWholeTextOverInOneCall) {
  fakes::FakeBoxes boxes;
  FakeStream stream;
  Win32KeySender sender(boxes, stream.Injector());
  sender.Send("ab{ENTER}");
  EXPECT_EQ(stream.calls, 1);
  EXPECT_GE(stream.received.size(), 6u);
  EXPECT_TRUE(boxes.errors.empty());
}

TEST(Win32KeySender, SendsNothingForAnEmptyText) {
  fakes::FakeBoxes boxes;
  FakeStream stream;
  Win32KeySender sender(boxes, stream.Injector());
  sender.Send("");
  EXPECT_EQ(stream.calls, 0);
}

TEST(Win32KeySender, ReportsARefusalOnceUntilATypingGoesThrough) {
  fakes::FakeBoxes boxes;
  FakeStream stream;
  Win32KeySender sender(boxes, stream.Injector());
  stream.accept_all = false;
  sender.Send("a{ENTER}");
  sender.Send("b{ENTER}");
  EXPECT_EQ(boxes.errors, std::vector<std::string>{kRefused});

  stream.accept_all = true;
  sender.Send("c{ENTER}");
  stream.accept_all = false;
  sender.Send("d{ENTER}");
  EXPECT_EQ(boxes.errors, (std::vector<std::string>{kRefused, kRefused}));
  EXPECT_EQ(stream.calls, 4);
}

// A tick that comes while the box is open must not open a second one.
TEST(Win32KeySender, OpensNoSecondBoxFromWithinTheFirst) {
  fakes::FakeBoxes boxes;
  FakeStream stream;
  stream.accept_all = false;
  Win32KeySender sender(boxes, stream.Injector());
  boxes.while_open = [&] { sender.Send("again{ENTER}"); };
  sender.Send("a{ENTER}");
  EXPECT_EQ(boxes.errors.size(), 1u);
  EXPECT_EQ(stream.calls, 2);
}

}  // namespace
}  // namespace parleon
