/*
 * Looks the single argument up in one table of options and turns the match into a CommandLine. The
 * help text is built from the same table, so a new row shows up in both. The Convention filters
 * lookup and listing alike, hiding Linux-only rows and Windows spellings where they do not apply.
 * Wrong usage comes back as an ordinary result.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <array>

namespace parleon {
namespace {

// Declared ahead because kOptions holds its address, while its body walks kOptions.
std::string HelpText(Convention convention);
std::string VersionText(Convention) { return "Parleon " PARLEON_VERSION "\n"; }

struct Option {
  std::string_view name;
  std::array<std::string_view, 2> windows_names;  // what Windows users type as well, or empty
  std::string_view summary;
  Command command;
  std::string (*text)(Convention);  // what to print first, or nullptr
  bool linux_only = false;
};

// Every option, in the order --help lists them. A new option is one row here, with a Command of
// its own when main.cpp has something to do for it.
constexpr Option kOptions[] = {
    {"--help", {"-h", "/?"}, "show this help and exit", Command::kExit, HelpText},
    {"--version", {}, "show the version and exit", Command::kExit, VersionText},
    {"--toggle",
     {},
     "start or stop sending in the running Parleon",
     Command::kToggle,
     nullptr,
     true},
};

bool Offered(const Option& option, Convention convention) {
  return !option.linux_only || convention == Convention::kLinux;
}

bool Names(const Option& option, std::string_view argument, Convention convention) {
  if (argument == option.name) return true;
  return convention == Convention::kWindows && !argument.empty() &&  // an empty slot names none
         std::ranges::find(option.windows_names, argument) != option.windows_names.end();
}

// The option's spellings as --help lists them: "--help, -h, /?".
std::string Spellings(const Option& option, Convention convention) {
  std::string spellings(option.name);
  if (convention != Convention::kWindows) return spellings;
  for (std::string_view name : option.windows_names) {
    if (!name.empty()) spellings.append(", ").append(name);
  }
  return spellings;
}

std::string HelpText(Convention convention) {
  std::string text =
      "Usage: parleon [OPTION]\n"
      "Types a list of chat messages, one per interval, into the focused window.\n"
      "Without an option it opens its window. The start/stop key (F12 unless chosen\n"
      "otherwise under Tools → Start/Stop Key...) starts and stops the sending.\n\n";
  // The first pass finds the longest spelling among the offered options only, so a hidden one does
  // not widen the column.
  size_t width = 0;
  for (const Option& option : kOptions) {
    if (Offered(option, convention)) width = std::max(width, Spellings(option, convention).size());
  }
  for (const Option& option : kOptions) {
    if (!Offered(option, convention)) continue;
    const std::string spellings = Spellings(option, convention);
    // Pads to two spaces past the longest spelling. On Windows "--help, -h, /?" has 14 characters,
    // so "--version" with 9 gets 14 + 2 - 9 = 7 spaces. The unsigned subtraction cannot wrap, as
    // width covers every row printed here.
    text.append("  ").append(spellings).append(width + 2 - spellings.size(), ' ');
    text.append(option.summary).append("\n");
  }
  return text;
}

CommandLine Usage(std::string_view problem, std::string_view argument) {
  return {Command::kExit,
          "parleon: " + std::string(problem) + " '" + std::string(argument) +
              "' (try 'parleon --help')\n",
          2};
}

}  // namespace

CommandLine ReadCommandLine(std::span<const std::string_view> arguments, Convention convention) {
  if (arguments.empty()) return {};
  // Checked before the first argument is looked up, so "--help extra" reports "extra" and shows no
  // help.
  if (arguments.size() > 1) return Usage("unexpected argument", arguments[1]);
  const auto option = std::ranges::find_if(kOptions, [&](const Option& o) {
    return Offered(o, convention) && Names(o, arguments[0], convention);
  });
  // An option that is not offered ends here too: --toggle is unknown under kWindows.
  if (option == std::end(kOptions)) return Usage("unknown option", arguments[0]);
  return {option->command, option->text ? option->text(convention) : std::string(), 0};
}

}  // namespace parleon
