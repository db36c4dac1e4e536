// The main window's switch panel as data: the controls' states and the
// handlers that turn them into the encoder's switch texts in EncoderSet
// and the bit rate in RunParam. The window copies a control's new state in,
// calls the handler, then shows the panel's state again. UI thread only.
#pragma once

#include <string>

#include "settings/settings_model.h"

namespace tonvik {

inline constexpr int kStereoMode = 0;
inline constexpr int kMonoMode = 1;
inline constexpr int kNoMode = -1;
inline constexpr int kLastBitratePosition = 13;

// The MPEG-1 Layer III rate of a track-bar position, in kbit/s.
int KbpsForPosition(int position);

class SwitchPanel {
public:
  SwitchPanel(TEncoderSet& encoder, TRunParam& run) : encoder_(encoder), run_(run) {}

  // The controls, at their values when the window opens.
  int trackBarPosition = 8;
  int modeIndex = kStereoMode;    // the mode radio group's selection
  int modeTag = kStereoMode;      // the selection it remembers while cleared
  bool modeEnabled = true;
  bool riffInput = false;         // "MS RIFF input"
  bool swapBytes = false;         // "Swap bits"
  bool crc = false;               // "Enable CRC"
  std::string editBitRate;        // the read-only box beside the track bar

  // Stereo never goes below 64 kbit/s and mono never above 256: the track
  // bar is moved to the limit.
  void SHOWBITRATE();
  void TrackBarBROnChange() { SHOWBITRATE(); }
  void CheckBox1OnClick();
  void CheckBox2OnClick();
  void CheckBox3OnClick();
  void RadioGroupModeOnClick();
  // Re-derives every switch from the controls, unless a run is active.
  void MainFormOnActivate(bool runActive);

  // The run clears and disables the mode choice while it lasts, and
  // brings it back afterwards.
  void saveModeForRun();
  void restoreModeAfterRun();

private:
  void rememberMode();

  TEncoderSet& encoder_;
  TRunParam& run_;
};

// The switch text of the next command line; BitrateText becomes the bit
// rate in bits per second on the way.
std::string GETSWITCHES(TEncoderSet& encoder, const TRunParam& run);

}  // namespace tonvik
