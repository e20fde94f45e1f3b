/*
 * Takes the program from its command line to the running event loop, through stages that can each
 * end it early. Requests that need no window are answered first, then the display is checked, and
 * only then are the toolkit, the platform's services and the window made. The window is built on
 * the platform, so the services must be complete before it.
 */
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/display_check.h"
#include "app/make_platform.h"
#include "app/start_up_failure.h"
#include "cli/command_line.h"
#include "platform/qt/termination_signals.h"
#include "ui/main_window.h"
#ifdef _WIN32
#include "app/single_instance_windows.h"
#include "app/windows_console.h"
#else
#include "platform/qt/toggle_channel.h"
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  const std::vector<std::string> windows_arguments = parleon::WindowsArguments();
  // These views point into windows_arguments, which must stay alive and unchanged while they are
  // used.
  const std::vector<std::string_view> arguments(windows_arguments.begin(), windows_arguments.end());
  const parleon::CommandLine command_line =
      parleon::ReadCommandLine(arguments, parleon::Convention::kWindows);
  parleon::ShowCommandLineText(command_line);
#else
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const parleon::CommandLine command_line =
      parleon::ReadCommandLine(arguments, parleon::Convention::kLinux);
  std::fputs(command_line.text.c_str(), command_line.status == 0 ? stdout : stderr);
#endif
  if (command_line.command == parleon::Command::kExit) return command_line.status;
#ifndef _WIN32
  if (command_line.command == parleon::Command::kToggle) {
    // A core application needs no display, so a toggle works even where the display check below
    // would end the program.
    QCoreApplication app(argc, argv);
    const std::string problem = parleon::SendToggle();
    std::fputs(problem.c_str(), stderr);
    return problem.empty() ? 0 : 1;
  }
#endif
#ifdef _WIN32
  // Kept in a local of main, so it lasts until the program ends.
  const parleon::SessionMutex session_mutex;
  if (session_mutex.AnotherRuns()) {
    parleon::ShowRunningParleon();
    return 0;
  }
#endif

  if (const auto missing = parleon::MissingDisplay(std::getenv)) {
    std::fputs(missing->c_str(), stderr);
    return 1;
  }
  // Lives only across the QApplication constructor, where the toolkit aborts if it cannot open the
  // display; reset right after, so that a later failure is not blamed on the display.
  auto unopened_display =
      std::make_optional<parleon::StartUpFailure>(parleon::UnopenedDisplay(std::getenv));
  QApplication app(argc, argv);
  unopened_display.reset();
  QGuiApplication::setDesktopFileName(QStringLiteral(PARLEON_APP_ID));  // Wayland's app id
#ifndef _WIN32
  // One Parleon per session: taken before the platform, so that a second start neither binds F12
  // nor types, and only shows the first one's window.
  parleon::ToggleChannel toggle_channel;
  if (toggle_channel.HeldElsewhere()) {
    const std::string problem = parleon::ShowRunningInstance();
    std::fputs(problem.c_str(), stderr);
    return problem.empty() ? 0 : 1;
  }
#endif
  parleon::Platform platform = parleon::MakePlatform();
#ifndef _WIN32
  // Must come before the window gets the platform. The key state moved in can be null, on a
  // Wayland desktop that does not report the key and has no Xwayland.
  platform.key_state = toggle_channel.KeyStateWith(std::move(platform.key_state));
#endif
  parleon::MainWindow window(platform);
#ifndef _WIN32
  toggle_channel.SetShowWindow([&window] {
    // Clears only the minimized bit, so a maximized window that was minimized comes back
    // maximized.
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
  });
#endif
  parleon::TerminationSignals termination;
  QObject::connect(&termination, &parleon::TerminationSignals::Received, &window,
                   &parleon::MainWindow::CloseUnattended);
  window.show();
#ifdef _WIN32
  const parleon::ShowRequests show_requests(window);
#endif
  return QApplication::exec();
}
