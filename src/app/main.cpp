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
#ifndef _WIN32
#include "platform/qt/toggle_channel.h"
#endif

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const parleon::CommandLine command_line = parleon::ReadCommandLine(arguments);
  std::fputs(command_line.text.c_str(), command_line.status == 0 ? stdout : stderr);
  if (command_line.command == parleon::Command::kExit) return command_line.status;
#ifndef _WIN32
  if (command_line.command == parleon::Command::kToggle) {
    QCoreApplication app(argc, argv);
    const std::string problem = parleon::SendToggle();
    std::fputs(problem.c_str(), stderr);
    return problem.empty() ? 0 : 1;
  }
#endif

  if (const auto missing = parleon::MissingDisplay(std::getenv)) {
    std::fputs(missing->c_str(), stderr);
    return 1;
  }
  auto unopened_display =
      std::make_optional<parleon::StartUpFailure>(parleon::UnopenedDisplay(std::getenv));
  QApplication app(argc, argv);
  unopened_display.reset();
  QGuiApplication::setDesktopFileName(QStringLiteral(PARLEON_APP_ID));  // Wayland's app id
  parleon::Platform platform = parleon::MakePlatform();
  parleon::MainWindow window(platform);
  parleon::TerminationSignals termination;
  QObject::connect(&termination, &parleon::TerminationSignals::Received, &window,
                   &parleon::MainWindow::CloseUnattended);
  window.show();
  return QApplication::exec();
}
