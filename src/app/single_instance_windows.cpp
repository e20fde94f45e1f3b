#include "app/single_instance_windows.h"

#include <windows.h>

#include <QCoreApplication>
#include <QWidget>

namespace parleon {
namespace {

// "Local\": the session's namespace, so each user logged on to the machine has a Parleon.
constexpr wchar_t kMutexName[] = L"Local\\" PARLEON_APP_ID;
// The window property that marks the main window, and the message that asks it to come forward.
constexpr wchar_t kMark[] = L"" PARLEON_APP_ID ".MainWindow";

UINT ShowMessage() {
  static const UINT message = RegisterWindowMessageW(L"" PARLEON_APP_ID ".Show");
  return message;
}

BOOL CALLBACK FindMarked(HWND window, LPARAM found) {
  if (!GetPropW(window, kMark)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

}  // namespace

SessionMutex::SessionMutex()
    : handle_(CreateMutexW(nullptr, FALSE, kMutexName)),
      another_runs_(handle_ && GetLastError() == ERROR_ALREADY_EXISTS) {}

SessionMutex::~SessionMutex() {
  if (handle_) CloseHandle(handle_);
}

bool ShowRunningParleon() {
  HWND found = nullptr;
  EnumWindows(FindMarked, reinterpret_cast<LPARAM>(&found));
  if (!found || ShowMessage() == 0) return false;
  // This process was started by the user, so it may hand the right to take the foreground on.
  DWORD process = 0;
  GetWindowThreadProcessId(found, &process);
  AllowSetForegroundWindow(process);
  return PostMessageW(found, ShowMessage(), 0, 0);
}

ShowRequests::ShowRequests(QWidget& window) : window_(window) {
  SetPropW(reinterpret_cast<HWND>(window_.winId()), kMark, reinterpret_cast<HANDLE>(1));
  QCoreApplication::instance()->installNativeEventFilter(this);
}

ShowRequests::~ShowRequests() { RemovePropW(reinterpret_cast<HWND>(window_.winId()), kMark); }

bool ShowRequests::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  const UINT show = ShowMessage();
  if (type != "windows_generic_MSG" || show == 0 ||
      static_cast<const MSG*>(message)->message != show) {
    return false;
  }
  window_.setWindowState(window_.windowState() & ~Qt::WindowMinimized);
  window_.show();
  window_.raise();
  window_.activateWindow();
  return true;
}

}  // namespace parleon
