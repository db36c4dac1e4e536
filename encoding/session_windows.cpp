#include "encoding/session_windows.h"

#include <QFile>

#include "sessions/session_window.h"

namespace tonvik {

SessionWindows::SessionWindows(std::function<void(int slot)> closedByUser)
    : closedByUser_(std::move(closedByUser)) {}

SessionWindows::~SessionWindows() = default;

void SessionWindows::carry(int slot, const std::string& title, const std::string& outputPath, bool fullScreen,
                           bool background) {
  std::unique_ptr<SessionWindow>& window = windows_[slot];
  if (!window) {
    // A window of its own, not a child of the main window: it stands for
    // the session, as the program's console did.
    window = std::make_unique<SessionWindow>();
    QObject::connect(window.get(), &SessionWindow::closedByUser, window.get(), [this, slot] { closedByUser_(slot); });
  }
  window->carry(QFile::decodeName(QByteArray::fromStdString(title)), outputPath, fullScreen, background);
}

void SessionWindows::closeAll() {
  for (auto& [slot, window] : windows_) window->finish();
}

SessionWindow* SessionWindows::window(int slot) const {
  const auto found = windows_.find(slot);
  return found == windows_.end() ? nullptr : found->second.get();
}

}  // namespace tonvik
