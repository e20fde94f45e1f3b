/*
 * Checks the sway IPC code from raw bytes up to their meaning. EncodeIpcMessage, ReadIpcFrame and
 * IpcReader are tested for framing: cut streams, length limits and streams that lost their step.
 * ReadIpcEvent, ReadWindowNews and CommandSucceeded then read whole messages, where the message
 * type decides as much as the JSON payload does. The binding tests fix the command texts that sway
 * is sent, and the event tests expect the same texts back when the key is used.
 */
#include "platform/wayland/sway_ipc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace parleon::wayland {
namespace {

// Takes messages until Next has no whole one left; the bytes of a partial message stay in the
// reader for a later Append.
std::vector<IpcMessage> ReadAll(IpcReader& reader) {
  std::vector<IpcMessage> messages;
  while (std::optional<IpcMessage> message = reader.Next()) messages.push_back(*message);
  return messages;
}

TEST(IpcFramingTest, MessagesComeBackWhole) {
  const std::string first = EncodeIpcMessage(kIpcRunCommand, "nop");
  const std::string second = EncodeIpcMessage(kIpcBindingEvent, R"({"change":"run"})");
  // The header is 14 bytes: six of "i3-ipc", four of payload length and four of type. The payload
  // follows directly.
  EXPECT_EQ(first.size(), 14u + 3u);
  EXPECT_EQ(first.substr(0, 6), "i3-ipc");
  const std::string stream = first + second + EncodeIpcMessage(kIpcSubscribe, "");
  // However the stream is cut, the same three messages come out.
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    // A fresh reader for each cut. The stream is 17 + 30 + 14 = 61 bytes long, so the cuts fall
    // inside headers and payloads, on message borders, and at both ends, where one Append is
    // empty.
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

// A header of the given payload length and type, without the payload.
std::string Header(std::uint32_t length, std::uint32_t type = kIpcRunCommand) {
  // Overwrites bytes 6 to 9, the length field, in the machine's own byte order, as the IPC
  // protocol has it. The header then claims a payload that is not there.
  return EncodeIpcMessage(type, "").replace(6, 4, reinterpret_cast<const char*>(&length), 4);
}

TEST(ReadIpcFrameTest, TellsAWholeMessageTheStartOfOneAndAStreamOutOfStep) {
  using Kind = IpcFrame::Kind;
  const std::string nop = EncodeIpcMessage(kIpcRunCommand, "nop");
  // A frame's size is what the reader may drop: 17 for "nop" even when the next message has begun
  // behind it, and 0 unless a whole message is there. The longest permitted payload is still
  // waited for, but one byte more is broken at once, so a false length cannot make the reader
  // collect gigabytes.
  const struct {
    std::string bytes;
    Kind kind;
    std::uint32_t type;
    std::string payload;
    std::size_t size;
  } cases[] = {
      {"", Kind::kIncomplete, 0, "", 0},
      {"i3-", Kind::kIncomplete, 0, "", 0},
      {nop.substr(0, 13), Kind::kIncomplete, 0, "", 0},
      {nop.substr(0, 16), Kind::kIncomplete, 0, "", 0},
      {nop, Kind::kMessage, kIpcRunCommand, "nop", 17},
      {nop + "i3-ipc", Kind::kMessage, kIpcRunCommand, "nop", 17},
      {EncodeIpcMessage(kIpcBindingEvent, ""), Kind::kMessage, kIpcBindingEvent, "", 14},
      {Header(kLongestIpcPayload), Kind::kIncomplete, 0, "", 0},
      // Told from the first wrong byte on, without waiting for a whole header.
      {"x", Kind::kBroken, 0, "", 0},
      {"i3-X", Kind::kBroken, 0, "", 0},
      {"i3-ipX" + nop.substr(6), Kind::kBroken, 0, "", 0},
      {std::string(14, '\0'), Kind::kBroken, 0, "", 0},
      {Header(kLongestIpcPayload + 1), Kind::kBroken, 0, "", 0},
      {Header(0xFFFFFFFF) + "nop", Kind::kBroken, 0, "", 0},  // a length of 4 GB
  };
  for (const auto& c : cases) {
    const IpcFrame frame = ReadIpcFrame(c.bytes);
    EXPECT_EQ(frame.kind, c.kind) << testing::PrintToString(c.bytes);
    EXPECT_EQ(frame.message.type, c.type) << testing::PrintToString(c.bytes);
    EXPECT_EQ(frame.message.payload, c.payload) << testing::PrintToString(c.bytes);
    EXPECT_EQ(frame.size, c.size) << testing::PrintToString(c.bytes);
  }
}

TEST(IpcFramingTest, AStreamOutOfStepIsBrokenForGoodAndNothingAfterItIsKept) {
  // Three ways to lose step: a wrong byte in the magic, a length beyond the limit, and a stray
  // byte after a good message. The last one shows up once the good message has been read, so
  // ReadAll has to run before Broken is asked.
  for (const std::string& bad : {std::string("i3-ipX") + std::string(8, '\0'), Header(0xFFFFFFFF),
                                 EncodeIpcMessage(kIpcRunCommand, "x") + "?"}) {
    IpcReader reader;
    reader.Append(bad);
    ReadAll(reader);
    EXPECT_TRUE(reader.Broken()) << testing::PrintToString(bad);
    EXPECT_EQ(reader.Held(), 0u);
    // A mebibyte of junk and then a well-formed message: neither is stored, and the reader does
    // not find its step again.
    reader.Append(std::string(1 << 20, 'x'));
    reader.Append(EncodeIpcMessage(kIpcRunCommand, "x"));
    EXPECT_FALSE(reader.Next());
    EXPECT_EQ(reader.Held(), 0u);
  }
}

TEST(IpcFramingTest, HoldsOnlyWhatIsNotHandedOutYet) {
  IpcReader reader;
  const std::string message = EncodeIpcMessage(kIpcRunCommand, "nop");
  // Two whole messages and the first 5 of a third one's 17 bytes. Those 5 stay held until the
  // other 12 arrive.
  reader.Append(message + message + message.substr(0, 5));
  EXPECT_EQ(ReadAll(reader).size(), 2u);
  EXPECT_EQ(reader.Held(), 5u);
  reader.Append(message.substr(5));
  EXPECT_EQ(ReadAll(reader).size(), 1u);
  EXPECT_EQ(reader.Held(), 0u);
  EXPECT_FALSE(reader.Broken());
}

TEST(ReadIpcEventTest, TellsOurF12AReloadAndAShutdownFromEverythingElse) {
  const std::string press = R"({"change":"run","binding":{"command":"nop parleon-f12-press",)"
                            R"("event_state_mask":[],"input_code":0,"symbol":"F12",)"
                            R"("symbols":["F12"],"input_type":"keyboard"}})";
  const std::string release = R"({"change":"run","binding":{"command":"nop parleon-f12-release",)"
                              R"("symbol":"F12","input_type":"keyboard"}})";
  // A key event is known by its binding's whole command, so a trailing " x" is enough to reject
  // it. A reload has to be the change of a workspace event; the word as a workspace's name or in a
  // binding event does not count. A shutdown is told by the type alone, even with an empty
  // payload.
  const struct {
    std::uint32_t type;
    std::string payload;
    std::optional<IpcEvent> event;
  } cases[] = {
      {kIpcBindingEvent, press, IpcEvent::kF12Press},
      {kIpcBindingEvent, release, IpcEvent::kF12Release},
      {kIpcBindingEvent, R"({"change":"run","binding":{"command":"exec foot"}})", std::nullopt},
      {kIpcBindingEvent, R"({"change":"run","binding":{"command":"nop parleon-f12-press x"}})",
       std::nullopt},
      {kIpcRunCommand, press, std::nullopt},  // the answer to a command, not an event
      {kIpcBindingEvent, R"({"change":"run","binding":)", std::nullopt},
      {kIpcBindingEvent, "", std::nullopt},
      {kIpcWorkspaceEvent, R"({"change":"reload","old":null,"current":null})", IpcEvent::kReload},
      {kIpcWorkspaceEvent, R"({"change":"focus","current":{"name":"reload"}})", std::nullopt},
      {kIpcWorkspaceEvent, "reload", std::nullopt},
      {kIpcBindingEvent, R"({"change":"reload"})", std::nullopt},
      {kIpcShutdownEvent, R"({"change":"exit"})", IpcEvent::kShutdown},
      {kIpcShutdownEvent, "", IpcEvent::kShutdown},
      {0x80000007, R"({"first":true,"payload":""})", std::nullopt},  // a tick
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadIpcEvent({c.type, c.payload}), c.event) << c.payload;
  }
}

TEST(ReadWindowNewsTest, TellsWhereTheFocusGoesAndWhichWindowCloses) {
  using Kind = WindowNews::Kind;
  const std::string tree =
      R"({"id":1,"type":"root","focused":false,"nodes":[{"id":3,"type":"output","nodes":[)"
      R"({"id":5,"type":"workspace","nodes":[{"id":8,"type":"con","pid":41,"focused":false}],)"
      R"("floating_nodes":[{"id":9,"type":"floating_con","pid":42,"focused":true}]}]}]})";
  const std::string empty_tree =
      R"({"id":1,"type":"root","nodes":[{"id":5,"type":"workspace","focused":true,"nodes":[]}]})";
  // A focus with no id means that no window has it, as when an empty workspace comes to the front.
  // A workspace that holds windows gives no news, since its event does not say which one is
  // focused. In a tree the focused node counts, floating ones included; a tree without any focused
  // node gives no news. A window without a pid gets 0, and the last field is true for an xwayland
  // shell.
  const struct {
    std::uint32_t type;
    std::string payload;
    std::optional<WindowNews> news;
  } cases[] = {
      {kIpcWindowEvent, R"({"change":"focus","container":{"id":8,"type":"con","pid":41}})",
       WindowNews{Kind::kFocus, 8, 41}},
      {kIpcWindowEvent, R"({"change":"close","container":{"id":8,"type":"con","pid":41}})",
       WindowNews{Kind::kClose, 8, 41}},
      {kIpcWindowEvent, R"({"change":"title","container":{"id":8,"type":"con","pid":41}})",
       std::nullopt},
      {kIpcWindowEvent, R"({"change":"focus"})", std::nullopt},
      {kIpcWindowEvent, "focus", std::nullopt},
      {kIpcWorkspaceEvent, R"({"change":"focus","current":{"id":5,"nodes":[]}})",
       WindowNews{Kind::kFocus, std::nullopt, 0}},
      {kIpcWorkspaceEvent, R"({"change":"focus","current":{"id":5,"nodes":[{"id":8}]}})",
       std::nullopt},
      {kIpcWorkspaceEvent, R"({"change":"reload","old":null,"current":null})", std::nullopt},
      {kIpcGetTree, tree, WindowNews{Kind::kFocus, 9, 42}},
      {kIpcGetTree, empty_tree, WindowNews{Kind::kFocus, std::nullopt, 0}},
      {kIpcGetTree, R"({"id":1,"type":"root","nodes":[]})", std::nullopt},
      // The focused window's shell tells an X11 window from a native one.
      {kIpcGetTree,
       R"({"type":"root","nodes":[{"type":"output","nodes":[{"type":"workspace","nodes":[)"
       R"({"id":6,"type":"con","shell":"xdg_shell","focused":false},)"
       R"({"id":7,"type":"con","shell":"xwayland","pid":7,"focused":true}]}]}]})",
       WindowNews{Kind::kFocus, 7, 7, true}},
      {kIpcGetTree,
       R"({"nodes":[{"nodes":[{"id":2,"type":"con","shell":"xwayland"},)"
       R"({"id":3,"type":"con","shell":"xdg_shell","pid":9,"focused":true}]}]})",
       WindowNews{Kind::kFocus, 3, 9, false}},
      {kIpcGetTree,
       R"({"nodes":[{"nodes":[],"floating_nodes":[)"
       R"({"id":4,"type":"floating_con","shell":"xwayland","focused":true}]}]})",
       WindowNews{Kind::kFocus, 4, 0, true}},
      {kIpcGetTree, R"({"nodes":[{"id":2,"type":"con","shell":"xwayland","pid":3}]})",
       std::nullopt},
      {kIpcGetTree, "not json", std::nullopt},
      {kIpcGetTree, "[1, 2]", std::nullopt},
      {kIpcWindowEvent,
       R"({"change":"focus","container":{"id":8,"type":"con","shell":"xwayland","pid":41}})",
       WindowNews{Kind::kFocus, 8, 41, true}},
      {kIpcRunCommand, R"({"change":"focus","container":{"id":8,"type":"con"}})", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadWindowNews({c.type, c.payload}), c.news) << c.payload;
  }
}

TEST(SwayBindingTest, BindsAndUnbindsTheChosenKeyByItsKeysymName) {
  // A default Hotkey is F12 without modifiers. Press and release are separate bindings, so both
  // have to be removed.
  EXPECT_EQ(UnbindCommand(Hotkey{}), "unbindsym F12; unbindsym --release F12");
  EXPECT_EQ(BindCommand(Hotkey{}),
            "bindsym --no-repeat F12 nop parleon-f12-press; "
            "bindsym --release F12 nop parleon-f12-release");
  // The nop texts keep their f12 names whatever key is chosen, so ReadIpcEvent recognises the
  // hotkey without knowing which key it is. With --no-repeat, a key held down reports one press.
  EXPECT_EQ(BindCommand({HotkeyKey::kF9, true}),
            "bindsym --no-repeat Ctrl+F9 nop parleon-f12-press; "
            "bindsym --release Ctrl+F9 nop parleon-f12-release");
  // The flags after the key stand for Ctrl, Alt and Shift in that order, and the name lists them
  // in the same order. The names must be the ones XKB uses, such as Scroll_Lock or KP_0, because
  // bindsym looks keys up by them.
  const struct {
    Hotkey hotkey;
    const char* name;
  } cases[] = {
      {{HotkeyKey::kF1}, "F1"},
      {{HotkeyKey::kF24}, "F24"},
      {{HotkeyKey::kScrollLock, false, true}, "Alt+Scroll_Lock"},
      {{HotkeyKey::kPause, true, true, true}, "Ctrl+Alt+Shift+Pause"},
      {{HotkeyKey::kInsert}, "Insert"},
      {{HotkeyKey::kKeypad0}, "KP_0"},
      {{HotkeyKey::kKeypad9}, "KP_9"},
      {{HotkeyKey::kKeypadDecimal}, "KP_Decimal"},
      {{HotkeyKey::kKeypadAdd}, "KP_Add"},
      {{HotkeyKey::kKeypadSubtract}, "KP_Subtract"},
      {{HotkeyKey::kKeypadMultiply}, "KP_Multiply"},
      {{HotkeyKey::kKeypadDivide}, "KP_Divide"},
  };
  for (const auto& c : cases) EXPECT_EQ(SwayKeyName(c.hotkey), c.name);
}

TEST(CommandSucceededTest, OnlyWhenEveryPartOfTheCommandWasDone) {
  // Sway answers a command with a list holding one result per part, so a bind command, which has
  // two parts joined by a semicolon, succeeds when both do. An empty list is a failure, although a
  // plain check that no part failed would let it pass.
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
