// The parts around the encoding run that a benchmark has no use for: no
// sound, no window. Message boxes are kept rather than shown, since any box
// means the run did not go as measured; questions are answered No.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/message_boxes.h"
#include "base/run_seams.h"
#include "encoding/run_windows.h"

namespace tonvik::bench {

class KeptMessages : public MessageBoxes {
public:
  void Inform(const std::string& text) override { texts.push_back(text); }
  bool AskYesNo(const std::string& text) override {
    texts.push_back(text);
    return false;
  }
  std::vector<std::string> texts;
};

class NoTones : public TonePlayer {
public:
  void play(const std::vector<Tone>&) override {}
};

// The main window as the run sees it: ENABLEUI, the idle appearance coming
// back, is where a run ends, so it calls onIdle.
class RunEndView : public EncodingView {
public:
  explicit RunEndView(std::function<void()> onIdle) : onIdle_(std::move(onIdle)) {}
  void ENABLEUI() override { onIdle_(); }
  void DISABLEUI() override {}
  bool autoEncodeSelected() const override { return false; }
  void setEraseChecked(bool) override {}

private:
  std::function<void()> onIdle_;
};

}  // namespace tonvik::bench
