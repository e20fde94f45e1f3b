#pragma once

#include <span>
#include <string>
#include <string_view>

namespace parleon {

// What the program does once its arguments are read.
enum class Command {
  kOpenWindow,  // no argument: the program as always
  kExit,        // print the text and end with the status; no window opens
  kToggle,      // Linux: start or stop sending in the running instance; no window opens
};

// The habits of the system the program runs on, which decide the options it takes.
enum class Convention {
  kLinux,    // long options only, and --toggle for the running instance
  kWindows,  // "/?" and "-h" ask for help too; no --toggle: the start/stop key is heard everywhere
};

struct CommandLine {
  Command command = Command::kOpenWindow;
  std::string text;  // for standard output when the status is 0, for standard error otherwise
  int status = 0;
};

// Reads the arguments that follow the program's name. Never fails: an unknown argument, or more
// than one, gives kExit with a one-line error and status 2.
CommandLine ReadCommandLine(std::span<const std::string_view> arguments, Convention convention);

}  // namespace parleon
