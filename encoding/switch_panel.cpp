#include "encoding/switch_panel.h"

#include <algorithm>

#include "outside/encoder_interface.h"

namespace tonvik {

int KbpsForPosition(int position) {
  position = std::clamp(position, 0, kLastBitratePosition);
  if (position <= 4) return (position + 4) * 8;
  if (position <= 8) return position * 16;
  if (position <= 12) return (position - 4) * 32;
  return 320;
}

void SwitchPanel::SHOWBITRATE() {
  trackBarPosition = std::clamp(trackBarPosition, 0, kLastBitratePosition);
  run_.Bitrate = 0;
  if (trackBarPosition < 4 && modeIndex == kStereoMode) trackBarPosition = 4;
  if (trackBarPosition == kLastBitratePosition && modeIndex == kMonoMode) trackBarPosition = 12;
  const int kbps = KbpsForPosition(trackBarPosition);
  encoder_.BitrateText = std::to_string(kbps);
  run_.Bitrate = kbps * 1000;
  editBitRate = encoder_.BitrateText;
}

// Only a real selection is remembered. Remembering "none" (as when the
// window is activated with "MS RIFF input" already checked) would lose the
// user's choice and turn the next encoding into mono.
void SwitchPanel::rememberMode() {
  if (modeIndex != kNoMode) modeTag = modeIndex;
}

void SwitchPanel::CheckBox1OnClick() {
  if (riffInput) {
    encoder_.WavSwitch = kWavSwitch;
    encoder_.ModeSwitch.clear();
    rememberMode();
    modeIndex = kNoMode;
    modeEnabled = false;
  } else {
    encoder_.WavSwitch.clear();
    modeEnabled = true;
    modeIndex = modeTag;
    RadioGroupModeOnClick();
  }
}

void SwitchPanel::CheckBox2OnClick() {
  encoder_.SwapSwitch = swapBytes ? kSwapSwitch : "";
}

void SwitchPanel::CheckBox3OnClick() {
  encoder_.CrcSwitch = crc ? kCrcSwitch : "";
}

// The choice is remembered as it is made: activating the window sets the
// selection back to the remembered one, which would otherwise undo it.
void SwitchPanel::RadioGroupModeOnClick() {
  rememberMode();
  encoder_.ModeSwitch = modeIndex == kStereoMode ? "" : kMonoSwitch;
  SHOWBITRATE();
}

void SwitchPanel::MainFormOnActivate(bool runActive) {
  if (runActive) return;
  SHOWBITRATE();
  CheckBox1OnClick();
  CheckBox2OnClick();
  CheckBox3OnClick();
}

void SwitchPanel::saveModeForRun() {
  rememberMode();
  modeIndex = kNoMode;
  modeEnabled = false;
}

// With "MS RIFF input" checked the mode stays cleared and disabled, as the
// check box itself keeps it.
void SwitchPanel::restoreModeAfterRun() {
  if (riffInput) return;
  modeEnabled = true;
  modeIndex = modeTag;
}

std::string GETSWITCHES(TEncoderSet& encoder, const TRunParam& run) {
  encoder.BitrateText = std::to_string(run.Bitrate);
  return encoder.WavSwitch + encoder.ModeSwitch + kBitrateSwitch + encoder.BitrateText + encoder.CrcSwitch +
         encoder.SwapSwitch;
}

}  // namespace tonvik
