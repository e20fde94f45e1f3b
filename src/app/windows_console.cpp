#include "app/windows_console.h"

#include <windows.h>  // with shellapi.h's CommandLineToArgvW

#include <string_view>

#include "platform/win32/win32_text.h"

namespace parleon {
namespace {

// The handle the caller gave for the stream (a console, a file or a pipe), or nullptr. A window
// program started from a console without redirection has none, or a stale number.
HANDLE GivenStream(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
  return GetFileType(handle) == FILE_TYPE_UNKNOWN ? nullptr : handle;
}

// Text for a console as UTF-16, whatever its code page; for a file or a pipe as UTF-8 with the
// CR LF line ends of Windows' text files.
void Write(HANDLE stream, std::string_view text) {
  std::string lines;
  for (char c : text) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  DWORD mode = 0;
  DWORD written = 0;
  if (GetConsoleMode(stream, &mode)) {
    const std::wstring wide = win32::ToWide(lines);
    WriteConsoleW(stream, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
  } else {
    WriteFile(stream, lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr);
  }
}

}  // namespace

std::vector<std::string> WindowsArguments() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> utf8;
  for (int i = 1; arguments && i < count; ++i) utf8.push_back(win32::ToUtf8(arguments[i]));
  LocalFree(arguments);
  return utf8;
}

void ShowCommandLineText(const CommandLine& command_line) {
  if (command_line.text.empty()) return;
  if (HANDLE stream =
          GivenStream(command_line.status == 0 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE)) {
    Write(stream, command_line.text);
  } else if (AttachConsole(ATTACH_PARENT_PROCESS)) {
    // CONOUT$ is the attached console's screen, whatever became of the caller's streams.
    HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (console != INVALID_HANDLE_VALUE) {
      Write(console, command_line.text);
      CloseHandle(console);
    }
    FreeConsole();
  } else {
    const UINT icon = command_line.status == 0 ? MB_ICONINFORMATION : MB_ICONERROR;
    MessageBoxW(nullptr, win32::ToWide(command_line.text).c_str(), L"Parleon", MB_OK | icon);
  }
}

}  // namespace parleon
