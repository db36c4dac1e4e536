// The message boxes the core asks for: an information box with one OK
// button and a Yes/No question. The windows show them with QMessageBox
// (on the UI thread, whichever thread asks); tests record and answer them.
//
// The contract for callers: a box is modal but runs the event loop, so
// timer ticks, queued calls and the other window's handlers run while it
// is open, and may call back into the caller. So a caller puts its state
// in order (timer stopped or session recorded, flags set, entries removed,
// file names fixed) before it calls either function, holds no lock across
// the call, and does nothing twice because of what ran meanwhile.
#pragma once

#include <string>

namespace tonvik {

class MessageBoxes {
public:
  virtual ~MessageBoxes() = default;
  virtual void Inform(const std::string& text) = 0;
  // True for Yes.
  virtual bool AskYesNo(const std::string& text) = 0;
};

}  // namespace tonvik
