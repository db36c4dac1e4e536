/*
 * Checks the settings records in memory, with no file or dialog involved: what a fresh record
 * holds, which option string a TLeechSet builds, which fields each CopyTo carries over, and how
 * the slashed output path is derived. BuildSwitches and DeriveOutPathSlashed fill a stored field
 * only when called, so the tests put old text there first and then look for a full replacement.
 * The option and copy tests start from test::LeechWithStartValues(), whose settings come out as "
 * -a -d1 -b27 -r5 -s5 -m3 -j9 -w64".
 */
#include <gtest/gtest.h>

#include "settings/settings_model.h"
#include "tests/leech_start_values.h"

namespace tonvik {
namespace {

TEST(SettingsModel, NewRecordsAreEmpty) {
  const TEncoderSet encoder;
  // The joined text is empty only if each part is, so one comparison covers all six strings.
  EXPECT_EQ(encoder.BitrateText + encoder.ModeSwitch + encoder.CrcSwitch + encoder.SwapSwitch +
                encoder.WavSwitch + encoder.EncoderPath,
            "");

  const TEnvSet env;
  EXPECT_FALSE(env.EraseAfterEncoding || env.LowPriority || env.Beep || env.FullScreen || env.Background);
  EXPECT_EQ(env.OutPath + env.OutPathSlashed, "");
  EXPECT_EQ(env.Encoder, 0);

  const TLeechSet leech;
  EXPECT_EQ(leech.CDDrive + leech.TempPath + leech.LeechPath + leech.Switches, "");
  EXPECT_FALSE(leech.RawOutput || leech.AbortOnJitter || leech.OverrideDetection);
  EXPECT_EQ(leech.CurrentTrack + leech.SpinUpDelay + leech.SectorBurst + leech.SectorRetry +
                leech.JitterSkew + leech.JitterMatch + leech.JitterRetry + leech.BufferSize +
                leech.LeechSession,
            0);

  const TRunParam run;
  EXPECT_EQ(run.Bitrate, 0);
  EXPECT_EQ(run.EncoderSession, 0);
}

TEST(SettingsModel, BuildSwitchesWritesOptionsInOrder) {
  struct Case {
    const char* name;
    void (*change)(TLeechSet&);
    const char* expected;
  };
  const Case cases[] = {
      {"defaults", [](TLeechSet&) {}, " -a -d1 -b27 -r5 -s5 -m3 -j9 -w64"},
      {"no flags", [](TLeechSet& l) { l.AbortOnJitter = false; }, " -d1 -b27 -r5 -s5 -m3 -j9 -w64"},
      {"all flags",
       [](TLeechSet& l) { l.RawOutput = l.OverrideDetection = true; },
       " -Fraw -a -o -d1 -b27 -r5 -s5 -m3 -j9 -w64"},
      {"raw only",
       [](TLeechSet& l) {
         l.RawOutput = true;
         l.AbortOnJitter = false;
       },
       " -Fraw -d1 -b27 -r5 -s5 -m3 -j9 -w64"},
      {"signs and widths",
       [](TLeechSet& l) {
         // Numbers are written right behind the option letter whatever their sign, so -3 gives
         // "-d-3", and a zero is still written out as "-b0" instead of dropping the option.
         l.SpinUpDelay = -3;
         l.SectorBurst = 0;
         l.JitterRetry = 32767;
         l.BufferSize = 4864;
       },
       " -a -d-3 -b0 -r5 -s5 -m3 -j32767 -w4864"},
  };
  for (const Case& c : cases) {
    TLeechSet leech = test::LeechWithStartValues();
    // If BuildSwitches appended to the string instead of replacing it, the result would begin with
    // this text.
    leech.Switches = "stale";
    c.change(leech);
    leech.BuildSwitches();
    EXPECT_EQ(leech.Switches, c.expected) << c.name;
  }
}

TEST(SettingsModel, CopyToCopiesOnlyTheDialogFields) {
  TEncoderSet encoderFrom, encoderTo;
  encoderFrom.EncoderPath = "/opt/l3enc";
  encoderFrom.BitrateText = "128";
  encoderFrom.WavSwitch = " -wav";
  // Set on the target only: CopyTo must leave it alone, just as it must not bring over the
  // source's BitrateText and WavSwitch.
  encoderTo.ModeSwitch = " -mod 2";
  encoderFrom.CopyTo(encoderTo);
  EXPECT_EQ(encoderTo.EncoderPath, "/opt/l3enc");
  EXPECT_EQ(encoderTo.BitrateText, "");
  EXPECT_EQ(encoderTo.WavSwitch, "");
  EXPECT_EQ(encoderTo.ModeSwitch, " -mod 2");

  TEnvSet envFrom, envTo;
  envFrom.OutPath = "/music/";
  envFrom.OutPathSlashed = "/music/";
  envFrom.FullScreen = envFrom.Background = envFrom.Beep = envFrom.LowPriority = true;
  envFrom.EraseAfterEncoding = true;
  envFrom.Encoder = 2;
  envFrom.EncoderJobs = 3;
  // Differs from the source's 2, so a copied Encoder would show.
  envTo.Encoder = 1;
  envFrom.CopyTo(envTo);
  EXPECT_EQ(envTo.EncoderJobs, 3);
  EXPECT_EQ(envTo.OutPath, "/music/");
  EXPECT_EQ(envTo.OutPathSlashed, "/music/");
  EXPECT_TRUE(envTo.FullScreen && envTo.Background && envTo.Beep && envTo.LowPriority);
  EXPECT_FALSE(envTo.EraseAfterEncoding);
  EXPECT_EQ(envTo.Encoder, 1);

  // The target is a fresh record whose numbers are all 0, so the values found in it later can only
  // come from the copy.
  TLeechSet leechFrom = test::LeechWithStartValues(), leechTo;
  leechFrom.LeechPath = "/usr/bin/";
  leechFrom.TempPath = "/tmp/";
  leechFrom.CDDrive = "/dev/sr1";
  leechFrom.RawOutput = leechFrom.OverrideDetection = true;
  leechFrom.CurrentTrack = 7;
  leechFrom.LeechSession = 12;
  leechFrom.Switches = " -a";
  leechTo.CurrentTrack = 3;
  leechTo.LeechSession = 99;
  leechTo.Switches = " -o";
  leechFrom.CopyTo(leechTo);
  EXPECT_EQ(leechTo.LeechPath, "/usr/bin/");
  EXPECT_EQ(leechTo.TempPath, "/tmp/");
  EXPECT_EQ(leechTo.CDDrive, "/dev/sr1");
  EXPECT_TRUE(leechTo.RawOutput && leechTo.AbortOnJitter && leechTo.OverrideDetection);
  // The target's own option string, neither the source's nor one rebuilt
  // from the copied settings: the grab loop rebuilds it before each grab.
  EXPECT_EQ(leechTo.Switches, " -o");
  EXPECT_EQ(leechTo.CurrentTrack, 3);
  EXPECT_EQ(leechTo.LeechSession, 99);
  // A number that CopyTo missed would show up here as 0, for example "-b0" in place of "-b27".
  leechTo.BuildSwitches();
  EXPECT_EQ(leechTo.Switches, " -Fraw -a -o -d1 -b27 -r5 -s5 -m3 -j9 -w64") << "every option setting was copied";
}

TEST(SettingsModel, OutPathSlashedKeepsThePathAsItIs) {
  // A backslash is an ordinary character in a Linux file name; rewriting it
  // would point the encoder at another directory.
  for (const std::string path : {"", "/", "/home/ann/Music/", "/srv/a\\b/", "c:\\"}) {
    TEnvSet env;
    env.OutPath = path;
    env.OutPathSlashed = "stale";
    env.DeriveOutPathSlashed();
    // Nothing is added either: the empty path stays empty and "c:\" gets no slash.
    EXPECT_EQ(env.OutPathSlashed, path);
  }
}

}  // namespace
}  // namespace tonvik
