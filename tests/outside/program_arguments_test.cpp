/*
 * Checks that the argument lists for the encoder and the grabber keep each path as one element,
 * blanks and shell characters included, while a switch string is split at its blanks.
 */
#include <gtest/gtest.h>

#include "outside/leech_interface.h"
#include "outside/program_arguments.h"
#include "settings/settings_model.h"

namespace tonvik {
namespace {

using Args = std::vector<std::string>;

TEST(ProgramArguments, EncoderGetsPathsWholeAndEachSwitchWordApart) {
  const std::pair<std::string, Args> cases[] = {
      {" -br 128000", {"/w/a b;$(x).wav", "/m/a.mp3", "-br", "128000"}},
      {" -wav -mod 2 -br 64000 -crc -tfs",
       {"/w/a b;$(x).wav", "/m/a.mp3", "-wav", "-mod", "2", "-br", "64000", "-crc", "-tfs"}},
  };
  for (const auto& [switches, expected] : cases)
    EXPECT_EQ(EncoderArguments("/w/a b;$(x).wav", "/m/a.mp3", switches), expected);
}

TEST(ProgramArguments, GrabberRequests) {
  EXPECT_EQ(LeechQueryArguments("/dev/sr0", kLeechTocRequest), (Args{"/dev/sr0", "toc"}));
  TLeechSet leech;
  leech.AbortOnJitter = leech.RawOutput = true;
  leech.SpinUpDelay = 1;
  leech.SectorBurst = 27;
  leech.BufferSize = 64;
  // The switches are built only after the fields are set, since the grab arguments take the
  // finished string: SectorBurst 27 comes out as -b27, BufferSize 64 as -w64.
  leech.BuildSwitches();
  EXPECT_EQ(LeechGrabArguments("/home/a/disc image.cue", 3, "/tmp/My Track", leech.Switches),
            (Args{"/home/a/disc image.cue", "t", "3", "/tmp/My Track", "-Fraw", "-a", "-d1", "-b27", "-r0", "-s0",
                  "-m0", "-j0", "-w64"}));
  EXPECT_EQ(SwitchWords(""), Args{});
  // Leading, trailing and doubled blanks give no empty words.
  EXPECT_EQ(SwitchWords("  -mod  2 "), (Args{"-mod", "2"}));
}

}  // namespace
}  // namespace tonvik
