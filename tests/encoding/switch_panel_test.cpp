/*
 * Plays the window's part for SwitchPanel: a test sets the control fields, calls the matching
 * handler and reads the results. The panel writes the switch texts to the TEncoderSet and the bit
 * rate to the TRunParam it was built on, so the tests look there as well as at the panel. Setting
 * a field is not enough; the derived values follow when a handler runs.
 */
#include <gtest/gtest.h>

#include "encoding/switch_panel.h"

namespace tonvik {
namespace {

// The panel is built on the two structs, so they must be declared before it. The activation, with
// false for no run in progress, derives the first set of values.
struct Panel {
  TEncoderSet encoder;
  TRunParam run;
  SwitchPanel panel{encoder, run};
  Panel() { panel.MainFormOnActivate(false); }
};

TEST(SwitchPanel, PositionsGiveTheLayerThreeRates) {
  const int expected[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  for (int p = 0; p <= 13; ++p) EXPECT_EQ(KbpsForPosition(p), expected[p]) << p;
}

TEST(SwitchPanel, BitRateKeepsTheModeLimits) {
  struct Case {
    int mode;
    int position;
    int kbps;
    int movedTo;
  };
  // Stereo does not go below position 4 (64), mono not above 12 (256), and no mode leaves all 14
  // positions open. Stereo at position 3 would be 56, so the track bar moves to 4.
  const Case cases[] = {
      {kStereoMode, 0, 64, 4},  {kStereoMode, 3, 64, 4},   {kStereoMode, 4, 64, 4},
      {kStereoMode, 8, 128, 8}, {kStereoMode, 13, 320, 13}, {kMonoMode, 0, 32, 0},
      {kMonoMode, 3, 56, 3},    {kMonoMode, 12, 256, 12},  {kMonoMode, 13, 256, 12},
      {kNoMode, 0, 32, 0},      {kNoMode, 13, 320, 13},
  };
  for (const Case& c : cases) {
    Panel p;
    p.panel.modeIndex = c.mode;
    p.panel.trackBarPosition = c.position;
    p.panel.TrackBarBROnChange();
    EXPECT_EQ(p.panel.trackBarPosition, c.movedTo) << c.mode << "/" << c.position;
    EXPECT_EQ(p.encoder.BitrateText, std::to_string(c.kbps));
    EXPECT_EQ(p.panel.editBitRate, std::to_string(c.kbps));
    // The texts hold kilobits and this field bits per second: 128 there is 128000 here.
    EXPECT_EQ(p.run.Bitrate, c.kbps * 1000);
    p.panel.SHOWBITRATE();
    EXPECT_EQ(p.run.Bitrate, c.kbps * 1000) << "a repeated computation gives the same";
  }
}

TEST(SwitchPanel, ChangingTheModeMovesTheTrackBarToItsLimit) {
  Panel p;
  p.panel.trackBarPosition = 13;
  p.panel.SHOWBITRATE();
  p.panel.modeIndex = kMonoMode;
  p.panel.RadioGroupModeOnClick();
  EXPECT_EQ(p.panel.trackBarPosition, 12);
  EXPECT_EQ(p.encoder.ModeSwitch, " -mod 2");
  // Allowed in mono, at 48 kbit/s, but below the stereo limit, so the change of mode has to raise
  // it to 4.
  p.panel.trackBarPosition = 2;
  p.panel.SHOWBITRATE();
  p.panel.modeIndex = kStereoMode;
  p.panel.RadioGroupModeOnClick();
  EXPECT_EQ(p.panel.trackBarPosition, 4);
  EXPECT_EQ(p.encoder.ModeSwitch, "");
  EXPECT_EQ(p.run.Bitrate, 64000);
}

TEST(SwitchPanel, SwitchTextsFollowTheControls) {
  struct Case {
    bool riff, mono, swap, crc;
    int position;
    const char* switches;
  };
  // The switches keep one order: -wav, -mod, -br, -crc, -tfs. RIFF input drops -mod and the mode's
  // limits with it: mono at 13 gives 320000 instead of 256000, and stereo at 0 gives 32000.
  const Case cases[] = {
      {false, false, false, false, 8, " -br 128000"},
      {false, false, false, true, 8, " -br 128000 -crc"},
      {false, true, true, true, 5, " -mod 2 -br 80000 -crc -tfs"},
      {true, true, false, false, 13, " -wav -br 320000"},
      {true, false, true, false, 0, " -wav -br 32000 -tfs"},
  };
  for (const Case& c : cases) {
    Panel p;
    // The mode is chosen before RIFF input, since checking that clears the mode.
    p.panel.modeIndex = c.mono ? kMonoMode : kStereoMode;
    p.panel.RadioGroupModeOnClick();
    p.panel.riffInput = c.riff;
    p.panel.CheckBox1OnClick();
    p.panel.swapBytes = c.swap;
    p.panel.crc = c.crc;
    p.panel.trackBarPosition = c.position;
    // Activated twice to show that the texts are derived afresh and do not pile up.
    p.panel.MainFormOnActivate(false);
    p.panel.MainFormOnActivate(false);
    EXPECT_EQ(GETSWITCHES(p.encoder, p.run), c.switches);
    // By now the text is in bits per second, 128000 for position 8, where TrackBarBROnChange()
    // alone leaves 128.
    EXPECT_EQ(p.encoder.BitrateText, std::to_string(KbpsForPosition(c.position) * 1000));
  }
}

TEST(SwitchPanel, RiffInputClearsTheModeAndBringsItBack) {
  Panel p;
  p.panel.modeIndex = kMonoMode;
  p.panel.RadioGroupModeOnClick();
  p.panel.riffInput = true;
  p.panel.CheckBox1OnClick();
  EXPECT_EQ(p.panel.modeIndex, kNoMode);
  EXPECT_FALSE(p.panel.modeEnabled);
  EXPECT_EQ(p.encoder.WavSwitch, " -wav");
  EXPECT_EQ(p.encoder.ModeSwitch, "");

  // Activating the window and running with RIFF input checked must not
  // forget the mode chosen before.
  p.panel.MainFormOnActivate(false);
  // The mode shown is already kNoMode; if that were saved over the earlier choice, unchecking RIFF
  // input below could not bring mono back.
  p.panel.saveModeForRun();
  p.panel.restoreModeAfterRun();
  EXPECT_EQ(p.panel.modeIndex, kNoMode);
  EXPECT_FALSE(p.panel.modeEnabled);

  p.panel.riffInput = false;
  p.panel.CheckBox1OnClick();
  EXPECT_EQ(p.panel.modeIndex, kMonoMode);
  EXPECT_TRUE(p.panel.modeEnabled);
  EXPECT_EQ(p.encoder.ModeSwitch, " -mod 2");
  EXPECT_EQ(p.encoder.WavSwitch, "");
}

TEST(SwitchPanel, ActivatingTheWindowKeepsTheChosenMode) {
  Panel p;
  p.panel.modeIndex = kMonoMode;
  p.panel.RadioGroupModeOnClick();
  p.panel.MainFormOnActivate(false);
  EXPECT_EQ(p.panel.modeIndex, kMonoMode);
  EXPECT_EQ(p.encoder.ModeSwitch, " -mod 2");
}

TEST(SwitchPanel, RunClearsTheModeAndRestoresIt) {
  Panel p;
  p.panel.modeIndex = kMonoMode;
  p.panel.RadioGroupModeOnClick();
  p.panel.saveModeForRun();
  EXPECT_EQ(p.panel.modeIndex, kNoMode);
  EXPECT_FALSE(p.panel.modeEnabled);
  // The mode shown is kNoMode during the run, so deriving the switches again here would empty the
  // mono switch.
  p.panel.MainFormOnActivate(true);
  EXPECT_EQ(p.encoder.ModeSwitch, " -mod 2") << "nothing is re-derived during a run";
  p.panel.restoreModeAfterRun();
  EXPECT_EQ(p.panel.modeIndex, kMonoMode);
  EXPECT_TRUE(p.panel.modeEnabled);
}

}  // namespace
}  // namespace tonvik
