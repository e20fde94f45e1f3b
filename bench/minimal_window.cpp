// The comparator of the idle and start-up benchmarks: a bare Qt window with the main window's
// kinds of widgets and the same 100 ms poll of F12 through XQueryKeymap, and nothing else.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "f12_poll.h"

namespace {

constexpr int kPollMs = 100;

void AddWidgets(QMainWindow& window) {
  auto* central = new QWidget(&window);
  auto* layout = new QVBoxLayout(central);
  layout->addWidget(new QListWidget(central));
  layout->addWidget(new QLineEdit(QStringLiteral("5"), central));
  for (const char* caption : {"Add", "Edit", "Delete", "Start (F12)"}) {
    layout->addWidget(new QPushButton(QString::fromLatin1(caption), central));
  }
  for (const char* caption : {"Interval", "seconds", "Order"}) {
    layout->addWidget(new QLabel(QString::fromLatin1(caption), central));
  }
  window.setCentralWidget(central);
  QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
  file->addAction(QStringLiteral("Quick Save"));
  file->addAction(QStringLiteral("Load Quick Save"));
  window.menuBar()->addMenu(QStringLiteral("&Settings"));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Minimal"));
  AddWidgets(window);

  parleon::bench::F12Poll poll;
  bool f12_down = false;
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, [&] { f12_down = poll.IsDown(); });
  timer.start(kPollMs);

  window.show();
  return application.exec();
}
