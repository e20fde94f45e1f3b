// console_caller [--no-console] PROGRAM [ARGUMENT...]: starts PROGRAM as a console's shell starts
// a window program, without a console of its own and without standard streams, from a caller
// that has a console of its own (none with --no-console). Prints what PROGRAM wrote on that
// console's screen, then "status N" with its exit status. Under wine a program started from Linux
// inherits Linux's descriptors as its streams, which hides what a Windows user would see.
#include <windows.h>

#include <string>
#include <string_view>

namespace {

// The console's screen up to the cursor, one line per row, without the rows' trailing spaces.
std::wstring Screen() {
  HANDLE screen =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (screen == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(screen, &info)) return {};
  std::wstring text;
  for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
    std::wstring row(info.dwSize.X, L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(screen, row.data(), row.size(), COORD{0, y}, &read);
    row.resize(row.find_last_not_of(L' ', read == 0 ? 0 : read - 1) + 1);
    text.append(row).append(L"\n");
  }
  CloseHandle(screen);
  return text;
}

void Print(HANDLE stream, std::wstring_view text) {
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), text.size(), nullptr, 0, nullptr, nullptr);
  std::string utf8(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), text.size(), utf8.data(), size, nullptr, nullptr);
  DWORD written = 0;
  WriteFile(stream, utf8.data(), utf8.size(), &written, nullptr);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);  // before the console takes its place
  int first = 1;
  const bool console = !(argc > 1 && std::wstring_view(argv[1]) == L"--no-console");
  if (!console) ++first;
  if (first >= argc) return 2;
  FreeConsole();
  if (console && !AllocConsole()) return 3;

  std::wstring command_line;
  for (int i = first; i < argc; ++i) {
    command_line.append(i > first ? L" \"" : L"\"").append(argv[i]).append(L"\"");
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  // DETACHED_PROCESS: what Windows gives a window program, no console and no streams.
  if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS,
                      nullptr, nullptr, &startup, &process)) {
    return 4;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  Print(output, (console ? Screen() : L"") + L"status " + std::to_wstring(status) + L"\n");
  return 0;
}
