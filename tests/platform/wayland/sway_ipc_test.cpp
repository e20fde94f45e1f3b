#include "platform/wayland/sway_ipc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace parleon::wayland {
namespace {

std::vector<IpcMessage> ReadAll(IpcReader& reader) {
  std::vector<IpcMessage> messages;
  while (std::optional<IpcMessage> message = reader.Next()) messages.push_back(*message);
  return messages;
}

TEST(IpcFramingTest, MessagesComeBackWhole) {
  const std::string first = EncodeIpcMessage(kIpcRunCommand, "nop");
  const std::string second = EncodeIpcMessage(kIpcBindingEvent, R"({"change":"run"})");
  EXPECT_EQ(first.size(), 14u + 3u);
  EXPECT_EQ(first.substr(0, 6), "i3-ipc");
  const std::string stream = first + second + EncodeIpcMessage(kIpcSubscribe, "");
  // However the stream is cut, the same three messages come out.
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    IpcReader reader;
    reader.Append(stream.substr(0, cut));
    std::vector<IpcMessage> messages = ReadAll(reader);
    reader.Append(stream.substr(cut));
    for (IpcMessage& message : ReadAll(reader)) messages.push_back(std::move(message));
    ASSERT_EQ(messages.size(), 3u) << cut;
    EXPECT_EQ(messages[0].type, kIpcRunCommand);
    EXPECT_EQ(messages[0].payload, "nop");
    EXPECT_EQ(messages[1].type, kIpcBindingEvent);
    EXPECT_EQ(messages[1].payload, R"({"change":"run"})");
    EXPECT_EQ(messages[2].type, kIpcSubscribe);
    EXPECT_EQ(messages[2].payload, "");
    EXPECT_FALSE(reader.Broken());
  }
}

TEST(IpcFramingTest, AStreamOutOfStepIsBrokenForGood) {
  for (const std::string& bad :
       {std::string("i3-ipX") + std::string(8, '\0'),
        std::string("i3-ipc") + std::string(4, '\xff') + std::string(4, '\0')}) {
    IpcReader reader;
    reader.Append(bad);
    EXPECT_FALSE(reader.Next());
    EXPECT_TRUE(reader.Broken());
    reader.Append(EncodeIpcMessage(kIpcRunCommand, "x"));
    EXPECT_FALSE(reader.Next());
  }
}

TEST(ReadF12BindingTest, TellsOurPressAndReleaseFromEverythingElse) {
  const std::string press = R"({"change":"run","binding":{"command":"nop parleon-f12-press",)"
                            R"("event_state_mask":[],"input_code":0,"symbol":"F12",)"
                            R"("symbols":["F12"],"input_type":"keyboard"}})";
  const std::string release = R"({"change":"run","binding":{"command":"nop parleon-f12-release",)"
                              R"("symbol":"F12","input_type":"keyboard"}})";
  const struct {
    std::uint32_t type;
    std::string payload;
    std::optional<F12Binding> read;
  } cases[] = {
      {kIpcBindingEvent, press, F12Binding::kPress},
      {kIpcBindingEvent, release, F12Binding::kRelease},
      {kIpcBindingEvent, R"({"change":"run","binding":{"command":"exec foot"}})", std::nullopt},
      {kIpcBindingEvent, R"({"change":"run","binding":{"command":"nop parleon-f12-press x"}})",
       std::nullopt},
      {kIpcRunCommand, press, std::nullopt},  // the answer to a command, not an event
      {kIpcBindingEvent, R"({"change":"run","binding":)", std::nullopt},
      {kIpcBindingEvent, "", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadF12Binding({c.type, c.payload}), c.read) << c.payload;
  }
}

TEST(CommandSucceededTest, OnlyWhenEveryPartOfTheCommandWasDone) {
  const struct {
    std::uint32_t type;
    std::string payload;
    bool succeeded;
  } cases[] = {
      {kIpcRunCommand, R"([{"success":true},{"success":true}])", true},
      {kIpcRunCommand, R"([{"success":true},{"success":false,"error":"no such binding"}])", false},
      {kIpcRunCommand, "[]", false},
      {kIpcRunCommand, "not json", false},
      {kIpcSubscribe, R"({"success":true})", false},  // the answer to a subscription
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CommandSucceeded({c.type, c.payload}), c.succeeded) << c.payload;
  }
}

}  // namespace
}  // namespace parleon::wayland
