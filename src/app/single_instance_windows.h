#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>

class QWidget;

// One Parleon per user session on Windows, so that one F12 types each message once: the first
// start holds a mutex named in the session's namespace for as long as it runs, and marks its main
// window; a later start asks that window to come to the front, and ends.
namespace parleon {

class SessionMutex {
 public:
  SessionMutex();  // creates the session's mutex, or opens the one another Parleon holds
  ~SessionMutex();
  SessionMutex(const SessionMutex&) = delete;
  SessionMutex& operator=(const SessionMutex&) = delete;

  // Whether another Parleon of this session was started first and still runs.
  bool AnotherRuns() const { return another_runs_; }

 private:
  void* handle_;
  bool another_runs_;
};

// Asks the running Parleon's main window to show itself in front (restored if minimised); false
// when there is no marked window yet, or it could not be asked.
bool ShowRunningParleon();

// Marks the window as the one a later start shows, and shows it in front when asked, for as long
// as this lives. Needs the QApplication.
class ShowRequests : public QAbstractNativeEventFilter {
 public:
  explicit ShowRequests(QWidget& window);
  ~ShowRequests() override;

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  QWidget& window_;
};

}  // namespace parleon
