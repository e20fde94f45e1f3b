#include "platform/win32/win32_code_page.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace parleon::win32 {
namespace {

struct Case {
  UINT code_page;
  std::string text;
  std::optional<std::string> bytes;
};

// UTF-8 holds everything; 50220 (ISO-2022-JP) refuses the no-best-fit question and so fits nothing.
const Case kCases[] = {
    {1252, "", ""},
    {1252, "hello, world\r\n", "hello, world\r\n"},
    {1252, "caf\xC3\xA9 \xE2\x82\xAC", "caf\xE9 \x80"},
    {1252, "\xC4\x81", std::nullopt},          // a with macron: best fit would give a plain a
    {1252, "ok \xE6\x97\xA5", std::nullopt},   // CJK
    {1252, "\xF0\x9F\x98\x80", std::nullopt},  // emoji
    {932, "\xE6\x97\xA5\xE6\x9C\xAC", "\x93\xFA\x96\x7B"},
    {932, "\xC3\xA9", std::nullopt},
    {CP_UTF8, "\xE6\x97\xA5 \xF0\x9F\x98\x80", "\xE6\x97\xA5 \xF0\x9F\x98\x80"},
    {50220, "abc", std::nullopt},
};

TEST(Win32CodePage, WritesWhatFitsAndRefusesTheRest) {
  for (const Case& c : kCases) {
    Win32CodePage code_page(c.code_page);
    EXPECT_EQ(code_page.FromUtf8(c.text), c.bytes) << c.code_page << " " << c.text;
    if (c.bytes) {
      EXPECT_EQ(code_page.ToUtf8(*c.bytes), c.text) << c.code_page << " " << c.text;
    }
  }
}

TEST(Win32CodePage, ReadsEveryByteOf1252) {
  Win32CodePage code_page(1252);
  EXPECT_EQ(code_page.ToUtf8("\x80\x81\xE9\xFF"), "\xE2\x82\xAC\xC2\x81\xC3\xA9\xC3\xBF");
}

// What a quick save of a Western system holds: the ANSI code page by default.
TEST(Win32CodePage, RoundTripsQuickSaveBytesInTheAnsiCodePage) {
  if (GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << GetACP();
  Win32CodePage code_page;
  const std::string bytes = "red:wave:hello\r\ncaf\xE9\r\n";
  const std::string text = code_page.ToUtf8(bytes);
  EXPECT_EQ(text, "red:wave:hello\r\ncaf\xC3\xA9\r\n");
  EXPECT_EQ(code_page.FromUtf8(text), bytes);
  EXPECT_EQ(code_page.FromUtf8("\xE6\x97\xA5"), std::nullopt);
}

}  // namespace
}  // namespace parleon::win32
