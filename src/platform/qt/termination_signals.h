#pragma once

#include <QObject>

class QSocketNotifier;

namespace parleon {

// Turns the signals that end a session or a program (SIGTERM, SIGHUP, SIGINT) into Received()
// on the user-interface thread, so that a logout or a kill closes the main window through its
// close step instead of ending the program on the spot. Does nothing on Windows, whose session
// end reaches the window as a close.
class TerminationSignals : public QObject {
  Q_OBJECT

 public:
  explicit TerminationSignals(QObject* parent = nullptr);
  ~TerminationSignals() override;

 signals:
  void Received();

 private:
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace parleon
