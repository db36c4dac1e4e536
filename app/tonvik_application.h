// Tonvik's QApplication, with the program's last resort: an exception that
// escapes an event handler, or start-up (runGuarded), ends the program with
// a box that names it instead of a silent abort. main() makes one; the test
// of the last resort makes its own in a child process. UI thread.
//
// After such an exception nobody knows what state the runs are in, so the
// program does not go on: it stops every session, shows the box with no
// handler of its own running meanwhile (no timer tick, no queued task, no
// click on its windows), and exits with a failure code without running a
// destructor, so nothing is erased or written after the exception.
#pragma once

#include <functional>
#include <string>

#include <QApplication>

namespace tonvik {

class MessageBoxes;

struct LastResort {
  MessageBoxes* messages = nullptr;    // shows the box; without one, stderr only
  std::function<void()> stopSessions;  // every encoder and grabber still running
};

class TonvikApplication : public QApplication {
public:
  TonvikApplication(int& argc, char** argv);

  void setLastResort(LastResort lastResort) { lastResort_ = std::move(lastResort); }

  // Runs start-up and the event loop; an exception from either ends the
  // program as one from a handler does.
  int runGuarded(const std::function<int()>& body);

  bool notify(QObject* receiver, QEvent* event) override;

  // Stops every session, shows the box naming `what` and exits with
  // EXIT_FAILURE.
  [[noreturn]] void endAfterException(const std::string& what);

  // The box's text for an exception described by `what`.
  static std::string LastResortText(const std::string& what);

private:
  // While the box is open, only the box and Qt's own objects get events.
  bool deliverableWhileEnding(QObject* receiver, const QEvent* event) const;

  LastResort lastResort_;
  bool ending_ = false;
};

}  // namespace tonvik
