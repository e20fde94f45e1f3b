#pragma once

#include <string>
#include <vector>

#include "cli/command_line.h"

// The command line as a Windows user meets it. parleon.exe is a window program: Windows gives it
// no console, and cmd.exe does not wait for it, so its standard streams lead nowhere unless the
// caller redirected them.
namespace parleon {

// The arguments after the program's name, as UTF-8 (argv has them in the ANSI code page, which
// cannot hold every file name).
std::vector<std::string> WindowsArguments();

// Writes the text where the user sees it: to the stream the caller gave (standard output for
// status 0, standard error otherwise), else to the console of the caller, else in a message box.
// Writes nothing when the text is empty; a stream that refuses the text is left at that.
void ShowCommandLineText(const CommandLine& command_line);

}  // namespace parleon
