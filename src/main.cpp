#include <QApplication>

#include "platform/qt/make_platform.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  parleon::Platform platform = parleon::MakePlatform();
  parleon::MainWindow window(platform);
  window.show();
  return QApplication::exec();
}
