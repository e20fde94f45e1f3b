#include "cli/command_line.h"

#include <algorithm>

namespace parleon {
namespace {

std::string HelpText();
std::string VersionText() { return "Parleon " PARLEON_VERSION "\n"; }

struct Option {
  std::string_view name;
  std::string_view summary;
  Command command;
  std::string (*text)();  // what to print first, or nullptr
};

// Every option, in the order --help lists them. A new option is one row here, with a Command of
// its own when main.cpp has something to do for it.
constexpr Option kOptions[] = {
    {"--help", "show this help and exit", Command::kExit, HelpText},
    {"--version", "show the version and exit", Command::kExit, VersionText},
#ifndef _WIN32  // Windows sees F12 in every window: nothing to toggle from outside
    {"--toggle", "start or stop sending in the running Parleon", Command::kToggle, nullptr},
#endif
};

std::string HelpText() {
  std::string text =
      "Usage: parleon [OPTION]\n"
      "Types a list of chat messages, one per interval, into the focused window.\n"
      "Without an option it opens its window; F12 starts and stops the sending.\n\n";
  size_t width = 0;
  for (const Option& option : kOptions) width = std::max(width, option.name.size());
  for (const Option& option : kOptions) {
    text.append("  ").append(option.name).append(width + 2 - option.name.size(), ' ');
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

CommandLine ReadCommandLine(std::span<const std::string_view> arguments) {
  if (arguments.empty()) return {};
  if (arguments.size() > 1) return Usage("unexpected argument", arguments[1]);
  const auto option = std::ranges::find(kOptions, arguments[0], &Option::name);
  if (option == std::end(kOptions)) return Usage("unknown option", arguments[0]);
  return {option->command, option->text ? option->text() : std::string(), 0};
}

}  // namespace parleon
