// A Qt window with one line edit that records each line typed into it, for the tests that type
// into a toolkit reading the keymap through xkbcommon rather than Xlib.
//
// usage: parleon_qt_line_recorder OUTPUT
// Each Enter appends {"t": steady-clock milliseconds, "hex": the line's UTF-8 bytes} to OUTPUT as
// one JSON line and empties the field. OUTPUT is created empty once the field has the focus.

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <chrono>

namespace {

double SteadyMilliseconds() {
  const std::chrono::duration<double, std::milli> now =
      std::chrono::steady_clock::now().time_since_epoch();
  return now.count();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc < 2) return 2;
  QFile output(QString::fromLocal8Bit(argv[1]));
  QLineEdit field;
  field.setWindowTitle(QStringLiteral("qt-line-recorder"));
  field.setMaxLength(1 << 20);
  field.resize(600, 40);
  QObject::connect(&field, &QLineEdit::returnPressed, [&] {
    const QByteArray record = "{\"t\": " + QByteArray::number(SteadyMilliseconds(), 'f', 3) +
                              ", \"hex\": \"" + field.text().toUtf8().toHex() + "\"}\n";
    output.write(record);
    output.flush();
    field.clear();
  });
  field.show();
  // Ready once the window is shown and focused; the harness waits for the file.
  QTimer::singleShot(300, [&] {
    field.activateWindow();
    field.setFocus();
    output.open(QIODevice::WriteOnly | QIODevice::Truncate);
  });
  return application.exec();
}
