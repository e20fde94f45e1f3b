#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace parleon {
namespace {

CommandLine Read(std::vector<std::string_view> arguments) { return ReadCommandLine(arguments); }

TEST(CommandLineTest, WithoutArgumentsTheWindowOpens) {
  const CommandLine line = Read({});
  EXPECT_EQ(line.command, Command::kOpenWindow);
  EXPECT_EQ(line.text, "");
  EXPECT_EQ(line.status, 0);
}

TEST(CommandLineTest, VersionPrintsTheProjectVersion) {
  const CommandLine line = Read({"--version"});
  EXPECT_EQ(line.command, Command::kExit);
  EXPECT_EQ(line.text, "Parleon " PARLEON_EXPECTED_VERSION "\n");
  EXPECT_EQ(line.status, 0);
}

TEST(CommandLineTest, HelpListsEveryOptionOnOneScreen) {
  const CommandLine line = Read({"--help"});
  EXPECT_EQ(line.command, Command::kExit);
  EXPECT_EQ(line.status, 0);
  std::istringstream lines(line.text);
  int count = 0;
  for (std::string text; std::getline(lines, text); ++count) EXPECT_LE(text.size(), 80u) << text;
  EXPECT_LE(count, 24);
  EXPECT_NE(line.text.find("\n  --help "), std::string::npos) << line.text;
  EXPECT_NE(line.text.find("\n  --version "), std::string::npos) << line.text;
}

#ifdef _WIN32
TEST(CommandLineTest, WindowsHasNoToggleToListOrRead) {
  EXPECT_EQ(Read({"--help"}).text.find("--toggle"), std::string::npos);
  const CommandLine line = Read({"--toggle"});
  EXPECT_EQ(line.command, Command::kExit);
  EXPECT_EQ(line.text, "parleon: unknown option '--toggle' (try 'parleon --help')\n");
  EXPECT_EQ(line.status, 2);
}
#else
TEST(CommandLineTest, ToggleIsListedAndAsksTheRunningInstanceAndPrintsNothingYet) {
  EXPECT_NE(Read({"--help"}).text.find("\n  --toggle "), std::string::npos);
  const CommandLine line = Read({"--toggle"});
  EXPECT_EQ(line.command, Command::kToggle);
  EXPECT_EQ(line.text, "");
  EXPECT_EQ(line.status, 0);
}
#endif

TEST(CommandLineTest, AnyOtherArgumentIsAOneLineErrorWithStatus2) {
  const struct {
    std::vector<std::string_view> arguments;
    std::string_view named;  // the argument the error names
  } cases[] = {
      {{"-h"}, "-h"},
      {{"--verbose"}, "--verbose"},
      {{"--help=all"}, "--help=all"},
      {{"quicksave.txt"}, "quicksave.txt"},
      {{""}, "''"},
      {{"--version", "--help"}, "'--help'"},
      {{"--help", "extra"}, "'extra'"},
  };
  for (const auto& c : cases) {
    const CommandLine line = Read(c.arguments);
    EXPECT_EQ(line.command, Command::kExit) << c.named;
    EXPECT_EQ(line.status, 2) << c.named;
    EXPECT_EQ(std::ranges::count(line.text, '\n'), 1) << line.text;
    EXPECT_TRUE(line.text.ends_with("\n")) << line.text;
    EXPECT_TRUE(line.text.starts_with("parleon: ")) << line.text;
    EXPECT_NE(line.text.find(c.named), std::string::npos) << line.text;
  }
}

}  // namespace
}  // namespace parleon
