// What the encoding run looks at in the windows, as small interfaces: the
// main window's look and choices, and the session windows of its jobs. The
// main window fills them with its widgets; tests drive them by hand.
#pragma once

#include <string>

namespace tonvik {

// The session windows of the run's jobs: one per job slot, carrying that
// slot's next job as it starts (its title and the file its console output
// goes to), all closed when the run ends. The main window fills it with Qt
// windows; a window the user closes comes back as EncodingRun's
// jobWindowClosed.
class JobWindows {
public:
  virtual ~JobWindows() = default;
  virtual void carry(int slot, const std::string& title, const std::string& outputPath, bool fullScreen,
                     bool background) = 0;
  virtual void closeAll() = 0;
};

class EncodingView {
public:
  virtual ~EncodingView() = default;
  virtual void ENABLEUI() = 0;   // idle appearance
  virtual void DISABLEUI() = 0;  // running appearance
  // The CD window's "AutoEncode" choice: its runs never ask to erase.
  virtual bool autoEncodeSelected() const = 0;
  // "Erase Files after Encoding".
  virtual void setEraseChecked(bool checked) = 0;
};

}  // namespace tonvik
