#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_clock.h"
#include "fakes/fakes.h"
#include "platform/hotkey.h"
#include "platform/win32/win32_key_sender.h"
#include "platform/win32/win32_key_state.h"
#include "test_window.h"

namespace parleon::win32 {
namespace {

using win32_test::InjectKey;
using win32_test::PumpUntil;
using win32_test::TestWindow;

// What a multiline edit control holds after the keys: each Enter is a line break.
std::string EditTextFor(std::string keys) {
  for (std::size_t at; (at = keys.find("{ENTER}")) != std::string::npos;) {
    keys.replace(at, 7, "\r\n");
  }
  return keys;
}

bool IsDown(int virtual_key) { return GetAsyncKeyState(virtual_key) < 0; }

class Win32TypingTest : public ::testing::Test {
 protected:
  // Types the keys into the cleared edit control and returns what it holds once it holds the
  // expected text, or once it has had a few seconds.
  std::string Type(const std::string& keys, const std::string& expected) {
    TestWindow& window = TestWindow::Get();
    window.Clear();
    EXPECT_TRUE(window.Focus());
    sender_.Send(keys);
    // The window's messages are handled between the steps, as the event loop would: the sender
    // waits until the window has taken each step.
    while (sender_.Typing() && clock_.RunNextTick()) PumpUntil([] { return true; });
    PumpUntil([&] { return window.Text() == expected; });
    return window.Text();
  }

  // Sends the keys and expects the edit control to hold exactly what they type.
  void ExpectTyped(const std::string& keys) {
    EXPECT_EQ(Type(keys, EditTextFor(keys)), EditTextFor(keys));
    EXPECT_TRUE(boxes_.errors.empty());
  }

  void ExpectNoModifierDown() {
    for (const int key : {VK_SHIFT, VK_CONTROL, VK_MENU}) EXPECT_FALSE(IsDown(key)) << key;
  }

  fakes::FakeClock clock_;
  fakes::FakeBoxes boxes_;
  Win32KeySender sender_{clock_, boxes_};
};

TEST_F(Win32TypingTest, TypesTheHardCorpusExactly) {
  const std::string corpus[] = {
      "+^%~(){}[] are not keys here: %{F4} ^a {TAB}",
      "Hello, World! 0123456789 \"#$&'*,-./:;<=>?@\\_`|",
      "\xC3\xA0\xC3\xA1\xC3\xA2\xC3\xA3\xC3\xA4\xC3\xA5\xC3\xA6\xC3\xA7\xC3\xA8\xC3\xA9\xC3\xBF "
      "\xC3\x80\xC3\x81\xC3\x82\xC3\x83\xC3\x84\xC3\x85\xC3\x86\xC3\x87\xC3\x88\xC3\x89\xC3\x9F",
      "\xE2\x82\xAC 5, \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE4\xB8\xAD\xE6\x96\x87 "
      "\xF0\x9F\x98\x80\xF0\x9F\x91\x8D",
      "red:wave:hello{ENTER}",
      "first{ENTER}second{ENTER}{ENTER}third {ENTER",
  };
  for (const std::string& keys : corpus) {
    ExpectTyped(keys);
    ExpectNoModifierDown();
  }
}

// Programs that read the keyboard itself see the keys of the layout; what it has no key for comes
// as a Unicode packet.
TEST_F(Win32TypingTest, PressesTheLayoutsKeysWhereItHasThem) {
  ExpectTyped("aZ5{ENTER}\xE6\x97\xA5");
  using KeyDown = TestWindow::KeyDown;
  const std::vector<KeyDown> expected = {{'A', 0x1E}, {VK_SHIFT, 0x2A},  {'Z', 0x2C},
                                         {'5', 0x06}, {VK_RETURN, 0x1C}, {VK_PACKET, 0}};
  EXPECT_EQ(TestWindow::Get().KeyDowns(), expected);
}

TEST_F(Win32TypingTest, TypesALongLine) {
  std::string line;
  for (int i = 0; line.size() < 2000; ++i)
    line += "Line of 2000 characters, part " + std::to_string(i) + ". ";
  line.resize(2000);
  ExpectTyped(line + "{ENTER}");
  ExpectNoModifierDown();
}

TEST_F(Win32TypingTest, SkipsBytesThatAreNotUtf8) {
  EXPECT_EQ(Type("a\xFF"
                 "b",
                 "ab"),
            "ab");
}

// Whatever the user holds or has locked, the text comes out in its exact case, and the user's
// Shift stays down as the user holds it.
TEST_F(Win32TypingTest, KeepsTheCaseWithShiftHeldAndCapsLockOn) {
  const std::string keys = "aBc D\xC3\xA9\xC3\x89 xyZ 12!? [{}] +^%~(){ENTER}";
  struct Case {
    bool shift_held;
    bool caps_lock;
  };
  for (const Case c :
       {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(::testing::Message() << "shift " << c.shift_held << " caps " << c.caps_lock);
    if (c.caps_lock) {
      InjectKey(VK_CAPITAL, 0x3A, false);
      InjectKey(VK_CAPITAL, 0x3A, true);
      ASSERT_TRUE(PumpUntil([] { return GetKeyState(VK_CAPITAL) & 1; }));
    }
    if (c.shift_held) {
      InjectKey(VK_SHIFT, 0x2A, false);
      ASSERT_TRUE(PumpUntil([] { return IsDown(VK_SHIFT); }));
    }

    ExpectTyped(keys);
    EXPECT_EQ(IsDown(VK_SHIFT), c.shift_held);
    EXPECT_FALSE(IsDown(VK_CONTROL));
    EXPECT_FALSE(IsDown(VK_MENU));

    if (c.shift_held) InjectKey(VK_SHIFT, 0x2A, true);
    if (c.caps_lock) {
      InjectKey(VK_CAPITAL, 0x3A, false);
      InjectKey(VK_CAPITAL, 0x3A, true);
    }
    ASSERT_TRUE(PumpUntil([] { return !IsDown(VK_SHIFT) && !(GetKeyState(VK_CAPITAL) & 1); }));
  }
}

TEST(Win32KeyState, SeesF12DownAndUp) {
  Win32KeyState key_state;
  ASSERT_TRUE(TestWindow::Get().Focus());
  EXPECT_FALSE(key_state.IsHotkeyDown());
  InjectKey(VK_F12, 0x58, false);
  EXPECT_TRUE(PumpUntil([&] { return key_state.IsHotkeyDown(); }));
  InjectKey(VK_F12, 0x58, true);
  EXPECT_TRUE(PumpUntil([&] { return !key_state.IsHotkeyDown(); }));
}

TEST(Win32KeyState, ATapBetweenTwoCallsIsSeenByTheNextOne) {
  Win32KeyState key_state;
  ASSERT_TRUE(TestWindow::Get().Focus());
  EXPECT_FALSE(key_state.IsHotkeyDown());
  // The hook hears each key before the system's key state takes it.
  InjectKey(VK_F12, 0x58, false);
  ASSERT_TRUE(PumpUntil([] { return IsDown(VK_F12); }));
  InjectKey(VK_F12, 0x58, true);
  ASSERT_TRUE(PumpUntil([] { return !IsDown(VK_F12); }));
  EXPECT_TRUE(key_state.IsHotkeyDown());
  EXPECT_FALSE(key_state.IsHotkeyDown());
}

TEST(Win32KeyState, ATapCountsWithTheModifiersHeldAtItsPress) {
  struct Key {
    WORD virtual_key;
    WORD scan_code;
  };
  constexpr Key kCtrl{VK_CONTROL, 0x1d}, kShift{VK_SHIFT, 0x2a}, kF9{VK_F9, 0x43};
  const struct {
    Hotkey hotkey;
    std::vector<Key> tapped;  // pressed in turn, let go of the last first
    std::vector<bool> reads;  // once every key is up again
  } cases[] = {
      {{HotkeyKey::kF9, true}, {kCtrl, kF9}, {true, false}},
      {{HotkeyKey::kF9, true}, {kF9}, {false, false}},
      {{HotkeyKey::kF9, true}, {kCtrl}, {false, false}},
      {{HotkeyKey::kF9}, {kShift, kF9}, {true, false}},  // without modifiers, whatever is held
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(HotkeyName(c.hotkey) + " tapped with " + std::to_string(c.tapped.size()) +
                 " keys");
    Win32KeyState key_state;
    ASSERT_TRUE(key_state.SetHotkey(c.hotkey));
    ASSERT_TRUE(TestWindow::Get().Focus());
    EXPECT_FALSE(key_state.IsHotkeyDown());
    for (const Key& key : c.tapped) {
      InjectKey(key.virtual_key, key.scan_code, false);
      ASSERT_TRUE(PumpUntil([&] { return IsDown(key.virtual_key); }));
    }
    for (auto key = c.tapped.rbegin(); key != c.tapped.rend(); ++key) {
      InjectKey(key->virtual_key, key->scan_code, true);
      ASSERT_TRUE(PumpUntil([&] { return !IsDown(key->virtual_key); }));
    }
    EXPECT_EQ(key_state.IsHotkeyDown(), c.reads[0]);
    EXPECT_EQ(key_state.IsHotkeyDown(), c.reads[1]);
  }
}

}  // namespace
}  // namespace parleon::win32
