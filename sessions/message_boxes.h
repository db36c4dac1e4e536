// The message boxes the core asks for: an information box with one OK
// button and a Yes/No question. The windows show them with QMessageBox
// (on the UI thread, whichever thread asks); tests record and answer them.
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
