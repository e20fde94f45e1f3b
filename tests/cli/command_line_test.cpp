/*
 * Checks how arguments turn into a command, an output text and an exit status under the Linux and
 * the Windows conventions. The convention is passed in as a value, so both are tested on whichever
 * system runs the tests. Tests that loop over conventions or spellings add the current one to most
 * failure messages, since the failing line alone would not tell them apart.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace parleon {
namespace {

constexpr Convention kConventions[] = {Convention::kLinux, Convention::kWindows};

const char* Name(Convention convention) {
  return convention == Convention::kLinux ? "Linux" : "Windows";
}

// Lets the tests write arguments as a brace list. The list leaves out the program's name, so {}
// means a start without arguments.
CommandLine Read(std::vector<std::string_view> arguments, Convention convention) {
  return ReadCommandLine(arguments, convention);
}

TEST(CommandLineTest, WithoutArgumentsTheWindowOpens) {
  for (Convention convention : kConventions) {
    const CommandLine line = Read({}, convention);
    EXPECT_EQ(line.command, Command::kOpenWindow) << Name(convention);
    EXPECT_EQ(line.text, "") << Name(convention);
    EXPECT_EQ(line.status, 0) << Name(convention);
  }
}

TEST(CommandLineTest, VersionPrintsTheProjectVersion) {
  for (Convention convention : kConventions) {
    const CommandLine line = Read({"--version"}, convention);
    EXPECT_EQ(line.command, Command::kExit) << Name(convention);
    // PARLEON_EXPECTED_VERSION must be a string literal, because it is joined to its neighbours at
    // compile time.
    EXPECT_EQ(line.text, "Parleon " PARLEON_EXPECTED_VERSION "\n") << Name(convention);
    EXPECT_EQ(line.status, 0) << Name(convention);
  }
}

TEST(CommandLineTest, HelpListsEveryOptionOnOneScreen) {
  const struct {
    Convention convention;
    // The line break and two spaces before each entry make sure that the option starts a line of
    // the help, and the space after it that no longer name matches.
    std::vector<std::string_view> listed;
  } cases[] = {
      {Convention::kLinux, {"\n  --help ", "\n  --version ", "\n  --toggle "}},
      {Convention::kWindows, {"\n  --help, -h, /? ", "\n  --version "}},
  };
  for (const auto& c : cases) {
    const CommandLine line = Read({"--help"}, c.convention);
    EXPECT_EQ(line.command, Command::kExit);
    EXPECT_EQ(line.status, 0);
    std::istringstream lines(line.text);
    int count = 0;
    // size() counts bytes, so a character such as an arrow counts as three, which makes the limit
    // of 80 stricter than the visible width.
    for (std::string text; std::getline(lines, text); ++count) EXPECT_LE(text.size(), 80u) << text;
    EXPECT_LE(count, 24);
    for (std::string_view option : c.listed) {
      EXPECT_NE(line.text.find(option), std::string::npos) << option << " in\n" << line.text;
    }
    // Five lines besides the options: 8 in all on Linux and 7 on Windows. An option added to the
    // help but not to the table above fails here.
    EXPECT_EQ(std::ranges::count(line.text, '\n'), std::ssize(c.listed) + 5) << line.text;
  }
}

TEST(CommandLineTest, HelpSaysWhereTheStartStopKeyIsChosen) {
  for (Convention convention : kConventions) {
    // The expected text includes the line break after "chosen", so wrapping the help differently
    // fails this test.
    EXPECT_NE(Read({"--help"}, convention)
                  .text.find("The start/stop key (F12 unless chosen\n"
                             "otherwise under Tools → Start/Stop Key...) starts and stops the "
                             "sending.\n"),
              std::string::npos)
        << Name(convention);
  }
}

TEST(CommandLineTest, WindowsTakesItsOwnSpellingsOfHelp) {
  // The other spellings must give this very text, not just some help.
  const std::string help = Read({"--help"}, Convention::kWindows).text;
  for (std::string_view spelling : {"/?", "-h"}) {
    const CommandLine line = Read({spelling}, Convention::kWindows);
    EXPECT_EQ(line.command, Command::kExit) << spelling;
    EXPECT_EQ(line.text, help) << spelling;
    EXPECT_EQ(line.status, 0) << spelling;
  }
}

TEST(CommandLineTest, ToggleAsksTheRunningInstanceOnLinuxOnly) {
  const CommandLine line = Read({"--toggle"}, Convention::kLinux);
  EXPECT_EQ(line.command, Command::kToggle);
  EXPECT_EQ(line.text, "");
  EXPECT_EQ(line.status, 0);
  // This covers only the help text; that Windows refuses the option itself is a case of the next
  // test.
  EXPECT_EQ(Read({"--help"}, Convention::kWindows).text.find("--toggle"), std::string::npos);
}

TEST(CommandLineTest, AnyOtherArgumentIsAOneLineErrorWithStatus2) {
  // Each row lists the conventions that must refuse it: -h and /? appear for Linux alone because
  // Windows takes them as help. A second argument is refused even when it would be valid by
  // itself, so "--version --help" names '--help'. An empty argument is an error too, shown as ''.
  const struct {
    std::vector<Convention> conventions;
    std::vector<std::string_view> arguments;
    std::string_view named;  // the argument the error names
  } cases[] = {
      {{Convention::kLinux}, {"-h"}, "'-h'"},
      {{Convention::kLinux}, {"/?"}, "'/?'"},
      {{Convention::kWindows}, {"--toggle"}, "'--toggle'"},
      {{Convention::kLinux, Convention::kWindows}, {"--verbose"}, "'--verbose'"},
      {{Convention::kLinux, Convention::kWindows}, {"--help=all"}, "'--help=all'"},
      {{Convention::kLinux, Convention::kWindows}, {"quicksave.txt"}, "'quicksave.txt'"},
      {{Convention::kWindows}, {"C:\\Users\\Zoë\\list.txt"}, "'C:\\Users\\Zoë\\list.txt'"},
      {{Convention::kWindows}, {"/h"}, "'/h'"},
      {{Convention::kWindows}, {"-?"}, "'-?'"},
      {{Convention::kLinux, Convention::kWindows}, {""}, "''"},
      {{Convention::kLinux, Convention::kWindows}, {"--version", "--help"}, "'--help'"},
      {{Convention::kWindows}, {"/?", "extra"}, "'extra'"},
  };
  for (const auto& c : cases) {
    for (Convention convention : c.conventions) {
      const CommandLine line = Read(c.arguments, convention);
      EXPECT_EQ(line.command, Command::kExit) << c.named << " on " << Name(convention);
      EXPECT_EQ(line.status, 2) << c.named << " on " << Name(convention);
      // Together with the ending checked next, this proves that the only line break is the last
      // character.
      EXPECT_EQ(std::ranges::count(line.text, '\n'), 1) << line.text;
      EXPECT_TRUE(line.text.ends_with(" (try 'parleon --help')\n")) << line.text;
      EXPECT_TRUE(line.text.starts_with("parleon: ")) << line.text;
      EXPECT_NE(line.text.find(c.named), std::string::npos) << line.text;
    }
  }
}

}  // namespace
}  // namespace parleon
