/*
 * Checks the two stages that turn text into Windows keyboard input: PlanKeystrokes makes
 * keystrokes of UTF-8 text, each a layout key or a UTF-16 code unit, and ToInputs makes INPUT
 * events of those. The tests inject nothing: plans are translated back into text through the
 * system's own layout tables, and events are compared as plain values. Planning and translating
 * back must use the same layout and the same Caps Lock state, or the texts would differ for
 * reasons that have nothing to do with the planner.
 */
#include "platform/win32/win32_typing_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/win32/win32_text.h"
#include "text/control_character_cases.h"

namespace parleon::win32 {
namespace {

// Thread id 0 means the calling thread, so the plans and the oracle follow whatever layout the
// test runs under.
HKL OurLayout() { return GetKeyboardLayout(0); }

// What the system's own translation makes of a key (the test's oracle), or 0.
wchar_t Translate(const LayoutKey& key, bool caps_lock) {
  // In this array the high bit (0x80) means a key is down and the low bit (0x01) means a lock is
  // on, so Caps Lock takes 0x01 where the held keys take 0x80.
  BYTE state[256] = {};
  if (key.shift) state[VK_SHIFT] = 0x80;
  if (key.ctrl_alt) state[VK_CONTROL] = state[VK_MENU] = 0x80;
  if (caps_lock) state[VK_CAPITAL] = 0x01;
  wchar_t typed[4];
  // The first 4 is the buffer's length, the second a flag that leaves the keyboard state
  // unchanged, so one translation cannot affect the next. Only a result of exactly 1 counts: a
  // dead key gives a negative number, and a key without a character gives 0.
  return ToUnicodeEx(key.key.virtual_key, key.key.scan_code, state, typed, 4, 4, OurLayout()) == 1
             ? typed[0]
             : 0;
}

// The text the keystrokes type: Enter as a line break, keys as the layout translates them.
std::wstring Typed(const std::vector<Keystroke>& strokes, bool caps_lock) {
  std::wstring typed;
  for (const Keystroke& stroke : strokes) {
    if (const auto* unit = std::get_if<wchar_t>(&stroke)) {
      // The halves of a surrogate pair arrive as two strokes and join up again here.
      typed += *unit;
    } else if (const LayoutKey& key = std::get<LayoutKey>(stroke); key.key == kEnterKey) {
      typed += L'\n';
    } else {
      typed += Translate(key, caps_lock);
    }
  }
  return typed;
}

// No text here holds the Enter token: ToWide would keep it as written while Typed makes a line
// break of it.
const char* const kCorpus[] = {
    "hello, World 0123456789",
    "+^%~(){}[] !\"#$&'*,-./:;<=>?@\\_`|",
    "\xC3\xA0\xC3\xA9\xC3\xAE\xC3\xB5\xC3\xBC\xC3\xBF "
    "\xC3\x80\xC3\x89\xC3\x8E\xC3\x95\xC3\x9C\xC3\x9F",
    "\xE2\x82\xAC \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xF0\x9F\x98\x80",
    "tab\there",
};

TEST(PlanKeystrokes, TypesEveryCharacterExactlyWithCapsLockOffAndOn) {
  for (const bool caps_lock : {false, true}) {
    for (const char* text : kCorpus) {
      // The lock goes to the planner and to the oracle alike. A planner that ignored it would
      // press the bare H key for "h", and the oracle would read "H".
      const auto strokes = PlanKeystrokes(text, OurLayout(), caps_lock);
      EXPECT_EQ(Typed(strokes, caps_lock), ToWide(text)) << text << " caps " << caps_lock;
    }
  }
}

// Shift is left unchecked because the right answer varies: Caps Lock inverts what a letter needs,
// and some layouts have their digits on the shifted level.
TEST(PlanKeystrokes, TypesLettersAndDigitsThroughTheirKeys) {
  for (const bool caps_lock : {false, true}) {
    for (const auto& stroke : PlanKeystrokes("aZ5", OurLayout(), caps_lock)) {
      const auto* key = std::get_if<LayoutKey>(&stroke);
      ASSERT_NE(key, nullptr) << "caps " << caps_lock;
      EXPECT_NE(key->key.scan_code, 0);
      EXPECT_FALSE(key->ctrl_alt);
    }
  }
}

TEST(PlanKeystrokes, ReadsOnlyTheExactEnterToken) {
  struct Case {
    const char* keys;
    std::wstring typed;
  };
  // The token is matched in its exact case and with its closing brace; anything else stays text.
  // In "{{ENTER}}" the inner seven characters match, which leaves one brace on either side of the
  // line break.
  const Case cases[] = {
      {"", L""},
      {"{ENTER}", L"\n"},
      {"a{ENTER}b{ENTER}", L"a\nb\n"},
      {"{ENTER}{ENTER}", L"\n\n"},
      {"{enter}{ENTER", L"{enter}{ENTER"},
      {"{{ENTER}}", L"{\n}"},
      {"%{F4}", L"%{F4}"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Typed(PlanKeystrokes(c.keys, OurLayout(), false), false), c.typed) << c.keys;
  }
}

TEST(PlanKeystrokes, TypesTabAndLeavesOtherControlCharactersOut) {
  for (const control_cases::Case& c : control_cases::kCases) {
    const std::wstring typed = Typed(PlanKeystrokes(c.keys, OurLayout(), false), false);
    // This widens unit by unit and joins no surrogate pairs, so it suits only expected characters
    // that fit in one UTF-16 unit.
    EXPECT_EQ(std::u32string(typed.begin(), typed.end()), c.typed) << c.keys;
  }
}

TEST(PlanKeystrokes, SendsTabAndSurrogatePairsAsThemselves) {
  const auto strokes = PlanKeystrokes("\t\xF0\x9F\x98\x80", OurLayout(), false);
  const std::vector<Keystroke> expected = {L'\t', L'\xD83D', L'\xDE00'};
  EXPECT_EQ(strokes, expected);
}

TEST(PlanKeystrokes, SkipsBytesThatAreNotUtf8) {
  // 0xFF never occurs in UTF-8, and 0xC3 opens a two-byte sequence that "z" cannot complete. The
  // "z" must survive and not be swallowed with the broken sequence.
  EXPECT_EQ(Typed(PlanKeystrokes("a\xFF\xC3z", OurLayout(), false), false), L"az");
}

// INPUT has no equality of its own; this keeps the fields the tests compare and leaves out the
// time and the extra info.
struct Event {
  WORD virtual_key;
  WORD scan;
  DWORD flags;
  bool operator==(const Event&) const = default;
};

std::vector<Event> Events(const std::vector<INPUT>& inputs) {
  std::vector<Event> events;
  for (const INPUT& input : inputs) {
    EXPECT_EQ(input.type, INPUT_KEYBOARD);
    events.push_back({input.ki.wVk, input.ki.wScan, input.ki.dwFlags});
  }
  return events;
}

constexpr DWORD kDown = KEYEVENTF_SCANCODE;
constexpr DWORD kUp = KEYEVENTF_SCANCODE | KEYEVENTF_KEYUP;
constexpr DWORD kExtended = KEYEVENTF_EXTENDEDKEY;
constexpr Key kQ{'Q', 0x10};

TEST(ToInputs, WrapsAKeyInTheModifiersItNeeds) {
  const std::vector<Keystroke> strokes = {LayoutKey{kQ}, LayoutKey{kQ, true},
                                          LayoutKey{kQ, false, true}};
  // The third stroke needs AltGr, which is left Ctrl plus the extended right Alt. Modifiers come
  // up in the reverse of the order they went down.
  const std::vector<Event> expected = {
      {'Q', 0x10, kDown},
      {'Q', 0x10, kUp},
      {VK_LSHIFT, 0x2A, kDown},
      {'Q', 0x10, kDown},
      {'Q', 0x10, kUp},
      {VK_LSHIFT, 0x2A, kUp},
      {VK_LCONTROL, 0x1D, kDown},
      {VK_RMENU, 0x38, kDown | kExtended},
      {'Q', 0x10, kDown},
      {'Q', 0x10, kUp},
      {VK_RMENU, 0x38, kUp | kExtended},
      {VK_LCONTROL, 0x1D, kUp},
  };
  EXPECT_EQ(Events(ToInputs(strokes, {})), expected);
}

TEST(ToInputs, TypesCodeUnitsAsUnicodePackets) {
  const std::vector<Keystroke> strokes = {L'\xD83D', L'\xDE00'};
  // A packet has virtual key 0 and carries its code unit in the scan field. Each half goes down
  // and up before the next one starts.
  const std::vector<Event> expected = {
      {0, 0xD83D, KEYEVENTF_UNICODE},
      {0, 0xD83D, KEYEVENTF_UNICODE | KEYEVENTF_KEYUP},
      {0, 0xDE00, KEYEVENTF_UNICODE},
      {0, 0xDE00, KEYEVENTF_UNICODE | KEYEVENTF_KEYUP},
  };
  EXPECT_EQ(Events(ToInputs(strokes, {})), expected);
}

// Without the scan-code flag, the virtual key alone identifies this key.
constexpr Event kMaskDown{0xE8, 0, 0};
constexpr Event kMaskUp{0xE8, 0, KEYEVENTF_KEYUP};

TEST(ToInputs, ReleasesHeldModifiersFirstAndPressesThemAgainLast) {
  const std::vector<Key> held = {kLeftShift, kRightAlt};
  // The held keys go up first so that Q is typed without them, and they go down again in the order
  // given, not reversed.
  const std::vector<Event> expected = {
      {VK_LSHIFT, 0x2A, kUp},
      {VK_RMENU, 0x38, kUp | kExtended},
      {'Q', 0x10, kDown},
      {'Q', 0x10, kUp},
      {VK_LSHIFT, 0x2A, kDown},
      {VK_RMENU, 0x38, kDown | kExtended},
      kMaskDown,
      kMaskUp,
  };
  EXPECT_EQ(Events(ToInputs({LayoutKey{kQ}}, held)), expected);
}

// The target opens its menu bar when Alt goes up with no other key since it went down: a held
// Alt pressed again is followed by a key that no keyboard has, and only a held Alt.
TEST(ToInputs, TapsTheMaskKeyLastWhenAnAltIsHeld) {
  const struct {
    std::vector<Key> held;
    bool masked;
  } cases[] = {
      {{}, false},
      {{kLeftShift, {VK_RSHIFT, 0x36}, kLeftCtrl, {VK_RCONTROL, 0xE01D}}, false},
      {{{VK_LMENU, 0x38}}, true},
      {{kRightAlt}, true},
      {{kLeftCtrl, {VK_LMENU, 0x38}, kRightAlt}, true},
  };
  for (const auto& c : cases) {
    const std::vector<Event> events = Events(ToInputs({LayoutKey{kQ}}, c.held));
    const auto masks = std::ranges::count(events, WORD{0xE8}, &Event::virtual_key);
    // One tap is two events, down and up. It stays one tap even when both Alt keys are held, as in
    // the last case.
    EXPECT_EQ(masks, c.masked ? 2 : 0) << c.held.size();
    if (c.masked) {
      EXPECT_EQ(std::vector<Event>(events.end() - 2, events.end()),
                (std::vector<Event>{kMaskDown, kMaskUp}));
    }
  }
}

// Every key the plan presses is released again, the last one first, and every scan-code event
// names its virtual key too.
TEST(ToInputs, LeavesNoKeyDownForARealText) {
  const auto inputs =
      ToInputs(PlanKeystrokes("Hello, World! {ENTER}\xC3\x89t\xC3\xA9 \xE2\x82\xAC\xF0\x9F\x98\x80",
                              OurLayout(), true),
               {});
  // Used as a stack: a release must match the most recent press that is still open.
  std::vector<Event> down;
  for (const Event& event : Events(inputs)) {
    if (event.flags & KEYEVENTF_SCANCODE) {
      EXPECT_NE(event.virtual_key, 0);
    }
    // Dropping the key-up flag makes a release compare equal to its press.
    const Event pressed{event.virtual_key, event.scan, event.flags & ~DWORD{KEYEVENTF_KEYUP}};
    if (event.flags & KEYEVENTF_KEYUP) {
      ASSERT_FALSE(down.empty());
      EXPECT_EQ(down.back(), pressed);
      down.pop_back();
    } else {
      down.push_back(pressed);
    }
  }
  EXPECT_TRUE(down.empty());
}

}  // namespace
}  // namespace parleon::win32
