/*
 * Checks the texts that carry a hotkey and a command into GNOME's settings and back. Two quoting
 * rules are at work: the command line is quoted for a shell, while strings and arrays use
 * GVariant's text form. The readers undo what the writers produce and give nothing for text they
 * do not fully understand.
 */
#include "platform/qt/gnome_shortcut.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace parleon {
namespace {

TEST(GnomeShortcutTest, BindingNamesTheModifiersBeforeTheKeysym) {
  // The flags are Control, Alt and Shift in that order, and an empty hotkey is plain F12.
  const struct {
    Hotkey hotkey;
    std::string binding;
  } cases[] = {
      {{}, "F12"},
      {{HotkeyKey::kF9, true, false, false}, "<Control>F9"},
      {{HotkeyKey::kKeypad5, true, true, true}, "<Control><Alt><Shift>KP_5"},
      {{HotkeyKey::kScrollLock, false, false, true}, "<Shift>Scroll_Lock"},
  };
  for (const auto& [hotkey, binding] : cases) EXPECT_EQ(GnomeBinding(hotkey), binding);
}

TEST(GnomeShortcutTest, CommandLineQuotesEveryArgumentSoNothingInAPathActsAsSyntax) {
  // Inside single quotes a shell takes everything literally except the single quote itself. That
  // one closes the string, adds an escaped quote and opens a new string, so it's becomes
  // 'it'\''s'.
  const struct {
    std::vector<std::string> arguments;
    std::string line;
  } cases[] = {
      {{"/usr/bin/parleon", "--toggle"}, "'/usr/bin/parleon' '--toggle'"},
      {{"/home/a b/$(rm -rf ~)/parleon", "--toggle"}, "'/home/a b/$(rm -rf ~)/parleon' '--toggle'"},
      {{"/tmp/it's/parleon"}, "'/tmp/it'\\''s/parleon'"},
  };
  for (const auto& [arguments, line] : cases) EXPECT_EQ(QuotedCommandLine(arguments), line);
}

TEST(GnomeShortcutTest, VariantStringsEscapeQuotesAndBackslashesAndReadBack) {
  const std::vector<std::string> texts = {"/a/", "it's", "back\\slash", "\"double\""};
  const std::string array = VariantStrings(texts);
  EXPECT_EQ(array, "['/a/', 'it\\'s', 'back\\\\slash', '\"double\"']");
  EXPECT_EQ(ReadVariantStrings(array), texts);
  EXPECT_EQ(VariantString("it's"), "'it\\'s'");
  EXPECT_EQ(ReadVariantString(VariantString("it's")), "it's");
}

TEST(GnomeShortcutTest, ReadsTheArraysTheSettingsToolPrints) {
  using Strings = std::vector<std::string>;
  // The type prefix is taken only before an empty array. A missing comma or bracket, an escape
  // such as \n, or text after the array makes the whole result nothing, not a partial list.
  const struct {
    std::string text;
    std::optional<Strings> strings;
  } cases[] = {
      {"@as []", Strings{}},
      {"[]", Strings{}},
      {"['/x/custom0/']", Strings{"/x/custom0/"}},
      {"['/x/custom0/', '/x/custom1/']", Strings{"/x/custom0/", "/x/custom1/"}},
      {"[\"it's\", 'b']", Strings{"it's", "b"}},
      {"", std::nullopt},
      {"['a'", std::nullopt},
      {"['a' 'b']", std::nullopt},
      {"['a\\n']", std::nullopt},
      {"['a'] x", std::nullopt},
      {"@as ['a']", std::nullopt},
  };
  for (const auto& [text, strings] : cases) EXPECT_EQ(ReadVariantStrings(text), strings) << text;
}

TEST(GnomeShortcutTest, ReadsOnlyOneWholeString) {
  EXPECT_EQ(ReadVariantString("'Parleon: start or stop sending'"), kGnomeShortcutName);
  EXPECT_EQ(ReadVariantString("'a' 'b'"), std::nullopt);
  EXPECT_EQ(ReadVariantString("a"), std::nullopt);
}

}  // namespace
}  // namespace parleon
