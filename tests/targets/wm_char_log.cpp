// A Windows chat box for the end-to-end tests: wm_char_log.exe LOG_FILE
//
// A window with a menu bar and an edit control that appends every character the edit control
// receives (WM_CHAR) to LOG_FILE in UTF-8, Enter as a line feed, at once and unbuffered, so that
// a reader sees each key as it arrives. The file is created empty when the window is ready for
// input. The menu bar lets a test see a stray Alt open the menu: the characters after it go to
// the menu instead of the edit control and are missing from the log.
#include <windows.h>

#include <string>

namespace {

HANDLE log_file = INVALID_HANDLE_VALUE;
HANDLE times_file = INVALID_HANDLE_VALUE;
DWORD key_down_time = 0;  // of the last key press taken from the queue
WNDPROC edit_proc = nullptr;
wchar_t high_surrogate = 0;

HANDLE OpenForLog(const wchar_t* path) {
  return CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

void AppendTimes() {
  if (times_file == INVALID_HANDLE_VALUE) return;
  char line[48];
  const int size = std::snprintf(line, sizeof line, "%lu %lu\n", key_down_time, GetTickCount());
  DWORD written = 0;
  WriteFile(times_file, line, size, &written, nullptr);
}

void Append(const wchar_t* units, int count) {
  char utf8[8];
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, units, count, utf8, sizeof utf8, nullptr, nullptr);
  DWORD written = 0;
  WriteFile(log_file, utf8, size, &written, nullptr);
  AppendTimes();
}

void Record(wchar_t unit) {
  if (unit >= 0xD800 && unit < 0xDC00) {
    high_surrogate = unit;
    return;
  }
  if (unit >= 0xDC00 && unit < 0xE000 && high_surrogate != 0) {
    const wchar_t pair[] = {high_surrogate, unit};
    high_surrogate = 0;
    Append(pair, 2);
    return;
  }
  high_surrogate = 0;
  const wchar_t line_end = L'\n';
  Append(unit == L'\r' ? &line_end : &unit, 1);
}

LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_CHAR) Record(static_cast<wchar_t>(w));
  return CallWindowProcW(edit_proc, edit, message, w, l);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  const HWND edit = GetWindow(window, GW_CHILD);
  switch (message) {
    case WM_CHAR:
      if (edit == nullptr) Record(static_cast<wchar_t>(w));
      return 0;
    case WM_SETFOCUS:
      if (edit != nullptr) SetFocus(edit);
      return 0;
    case WM_SIZE:
      if (edit != nullptr) MoveWindow(edit, 0, 0, LOWORD(l), HIWORD(l), TRUE);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

HWND MakeWindow(HINSTANCE instance, bool bare) {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = WindowProc;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
  window_class.lpszClassName = L"ParleonWmCharLog";
  RegisterClassW(&window_class);

  if (bare) {
    return CreateWindowExW(0, window_class.lpszClassName, L"Chat log",
                           WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 400, nullptr, nullptr,
                           instance, nullptr);
  }
  HMENU file_menu = CreatePopupMenu();
  AppendMenuW(file_menu, MF_STRING, 1, L"&Nothing");
  HMENU menu_bar = CreateMenu();
  AppendMenuW(menu_bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file_menu), L"&File");

  HWND window =
      CreateWindowExW(0, window_class.lpszClassName, L"Chat log", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                      0, 0, 640, 400, nullptr, menu_bar, instance, nullptr);
  HWND edit = CreateWindowExW(0, L"EDIT", L"",
                              WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, 0,
                              0, 0, 0, window, nullptr, instance, nullptr);
  SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
  edit_proc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditProc)));
  RECT client;
  GetClientRect(window, &client);
  MoveWindow(edit, 0, 0, client.right, client.bottom, TRUE);
  SetFocus(edit);
  return window;
}

bool EnvironmentFlag(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && std::string(value) == "1";
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR command_line, int) {
  // The whole command line is the file's name; quotes around it are dropped.
  std::wstring path = command_line;
  if (path.size() >= 2 && path.front() == L'"' && path.back() == L'"') {
    path = path.substr(1, path.size() - 2);
  }
  if (path.empty()) return 2;

  MakeWindow(instance, EnvironmentFlag("WM_CHAR_LOG_BARE"));
  if (EnvironmentFlag("WM_CHAR_LOG_TIMES")) {
    times_file = OpenForLog((path + L".times").c_str());
    if (times_file == INVALID_HANDLE_VALUE) return 1;
  }
  log_file = OpenForLog(path.c_str());
  if (log_file == INVALID_HANDLE_VALUE) return 1;

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message == WM_KEYDOWN) key_down_time = message.time;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  CloseHandle(log_file);
  return 0;
}
