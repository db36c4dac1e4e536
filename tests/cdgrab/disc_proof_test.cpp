// The CD window's proof state without the window: which read offset the
// drive's grabs get. The grabber names the drive a moment after each scan,
// so a grab started before that must still get this drive's offset.
#include <gtest/gtest.h>

#include "cdgrab/disc_proof.h"
#include "tests/run_fakes.h"

namespace tonvik {
namespace {

DiscFacts factsOf(const std::string& vendor, const std::string& model, bool image) {
  DiscFacts facts;
  facts.driveVendor = vendor;
  facts.driveModel = model;
  facts.driveIsImage = image;
  return facts;
}

TEST(DiscProof, TheDrivesOffsetComesByItsNameAndOutlivesTheNextScan) {
  LiveSettings settings;
  settings.DiscSet.LookUpOnline = false;
  ASSERT_TRUE(settings.DriveOffsets.set("PLEXTOR", "DVDR   PX-716A", 30));
  ASSERT_TRUE(settings.DriveOffsets.set("HL-DT-ST", "DVDRAM GH24NSD1", 6));
  DiscNames names;
  test::QueuedUiThread ui;
  DiscProof proof({settings, names, ui, {}});

  settings.LeechSet.CDDrive = "/dev/sr0";
  EXPECT_EQ(proof.readOffset(), 0) << "a drive never named";
  proof.discKnown(factsOf("PLEXTOR", "DVDR   PX-716A", false));
  EXPECT_EQ(proof.readOffset(), 30);
  proof.clear();  // the next scan, before the grabber has named the drive again
  EXPECT_EQ(proof.readOffset(), 30);

  settings.LeechSet.CDDrive = "/dev/sr1";
  EXPECT_EQ(proof.readOffset(), 0) << "another drive is not the first one";
  proof.discKnown(factsOf("HL-DT-ST", "DVDRAM GH24NSD1", false));
  EXPECT_EQ(proof.readOffset(), 6);
  settings.DriveOffsets.set("HL-DT-ST", "DVDRAM GH24NSD1", 667);
  EXPECT_EQ(proof.readOffset(), 667) << "an offset found meanwhile counts at once";

  // An image reads as it is stored, whatever a drive of no name was given.
  settings.DriveOffsets.set("", "x", 12);
  settings.LeechSet.CDDrive = "/srv/disc.cue";
  proof.discKnown(factsOf("", "", true));
  EXPECT_EQ(proof.readOffset(), 0);
  ui.runPending();
}

}  // namespace
}  // namespace tonvik
