#include "app/tonvik_application.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <utility>

#include <QMessageBox>
#include <QTimer>

#include "base/message_boxes.h"
#include "sessions/stop_flags.h"

namespace tonvik {
namespace {

constexpr const char* kUnknownException = "an exception of unknown type";

}  // namespace

TonvikApplication::TonvikApplication(int& argc, char** argv) : QApplication(argc, argv) {}

std::string TonvikApplication::LastResortText(const std::string& what) {
  return "Tonvik met an unexpected error and closes now:\n\r" + what +
         "\n\rThe encoders and the grabber it had started have been stopped, and nothing more is done.";
}

int TonvikApplication::runGuarded(const std::function<int()>& body) {
  try {
    return body();
  } catch (const std::exception& error) {
    endAfterException(error.what());
  } catch (...) {
    endAfterException(kUnknownException);
  }
}

bool TonvikApplication::notify(QObject* receiver, QEvent* event) {
  if (ending_ && !deliverableWhileEnding(receiver, event)) return false;
  // Qt's event loop cannot carry an exception through: caught here, it
  // still knows which handler it came from.
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    endAfterException(error.what());
  } catch (...) {
    endAfterException(kUnknownException);
  }
}

bool TonvikApplication::deliverableWhileEnding(QObject* receiver, const QEvent* event) const {
  // Tonvik's windows, and the box's own widgets, are widgets; only the box
  // (or one opened before it, still waiting under it) is to react.
  if (receiver->isWidgetType()) return qobject_cast<QMessageBox*>(static_cast<QWidget*>(receiver)->window());
  // The runs' and the grab loop's check timers and the windows' refreshes
  // are QTimers; the tasks queued for the UI thread are user events.
  if (qobject_cast<QTimer*>(receiver) || event->type() >= QEvent::User) return false;
  return true;  // Qt's own: window-system events, the accessibility bridge, ...
}

void TonvikApplication::endAfterException(const std::string& what) {
  // Thrown again while the box was on its way or open: end at once.
  if (std::exchange(ending_, true)) std::_Exit(EXIT_FAILURE);
  // What an ending run looks at before it erases an input or goes on.
  RunStopped = true;
  LeechStopped = true;
  std::fprintf(stderr, "tonvik: %s\n", what.c_str());
  std::fflush(stderr);
  try {
    if (lastResort_.stopSessions) lastResort_.stopSessions();
    if (lastResort_.messages) lastResort_.messages->Inform(LastResortText(what));
  } catch (...) {
    // Nothing more can be told: the exit below is what is left.
  }
  std::_Exit(EXIT_FAILURE);
}

}  // namespace tonvik
