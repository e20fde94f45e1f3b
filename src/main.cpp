/*
 * Builds the main window on the platform's services and runs the event loop until it ends; a
 * termination signal closes the window.
 */
#include <QApplication>

#include "platform/qt/make_platform.h"
#include "platform/qt/termination_signals.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  parleon::Platform platform = parleon::MakePlatform();
  parleon::MainWindow window(platform);
  parleon::TerminationSignals termination;
  QObject::connect(&termination, &parleon::TerminationSignals::Received, &window, &QWidget::close);
  window.show();
  return QApplication::exec();
}
