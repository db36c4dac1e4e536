// The core's message boxes shown with QMessageBox: reports with one OK,
// questions with Yes and No, each LF CR pair of a text shown as one line
// break. Any thread may ask: a call off the UI thread is carried to the UI
// thread and waits there for the answer, until shutDown() lets it go.
#pragma once

#include <memory>
#include <string>

#include "base/message_boxes.h"

class QWidget;

namespace tonvik {

class QtMessageBoxes : public MessageBoxes {
public:
  // Boxes are shown over `parent` (or centred on the screen without one).
  // Construct on the UI thread.
  explicit QtMessageBoxes(QWidget* parent = nullptr);
  ~QtMessageBoxes() override;

  // For a window that needs its boxes while it is being built: boxes
  // asked for before this are centred on the screen. UI thread.
  void setParent(QWidget* parent);

  void Inform(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;

  // From now on calls from other threads return at once (a question
  // answers No), and any that wait are released: the UI thread is going
  // away and will never show their boxes. UI thread.
  void shutDown();

private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

// The text as a box shows it: every LF CR pair becomes one LF.
std::string BoxText(const std::string& text);

}  // namespace tonvik
