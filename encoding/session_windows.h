// The main window's session windows: one per job slot, made when the slot
// first carries a job and kept for its later ones, and all closed when the
// run ends. A window the user closes is passed on by its slot, so the run
// can stop that slot's job. UI thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "encoding/run_windows.h"

namespace tonvik {

class SessionWindow;

class SessionWindows : public JobWindows {
public:
  explicit SessionWindows(std::function<void(int slot)> closedByUser);
  ~SessionWindows() override;
  SessionWindows(const SessionWindows&) = delete;
  SessionWindows& operator=(const SessionWindows&) = delete;

  void carry(int slot, const std::string& title, const std::string& outputPath, bool fullScreen,
             bool background) override;
  void closeAll() override;

  // The slot's window, if it has had one.
  SessionWindow* window(int slot) const;

private:
  std::function<void(int slot)> closedByUser_;
  std::map<int, std::unique_ptr<SessionWindow>> windows_;
};

}  // namespace tonvik
