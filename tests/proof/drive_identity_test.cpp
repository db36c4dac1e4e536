// The drive's name from the grabber's description of it: the lines read,
// and the real grabber asked about a disc image and about nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/leech/disc_images.h"
#include "proof/drive_identity.h"
#include "tests/temp_dir.h"

namespace tonvik {
namespace {

std::string description(const std::string& kind, const std::string& names) {
  return "leech 0.55.0 - drive description of /dev/sr0\nKind: " + kind + "\nDevice: /dev/sr0\nDriver: GNU/Linux\n" +
         names + "Reads: CD-DA (digital audio)\n";
}

TEST(DriveIdentity, TheDescriptionsLinesGiveTheName) {
  struct Case {
    const char* what;
    std::string text;
    DriveIdentity expected;
  };
  const Case cases[] = {
      {"a drive", description("CD drive", "Vendor: PLEXTOR\nModel: DVDR   PX-716A\nRevision: 1.11\n"),
       {"PLEXTOR", "DVDR   PX-716A", false, ""}},
      {"padded names trimmed, inner blanks kept",
       description("CD drive", "Vendor:   HL-DT-ST  \nModel: DVDRAM GH24NSD1   \r\nRevision: x\n"),
       {"HL-DT-ST", "DVDRAM GH24NSD1", false, ""}},
      {"a vendor not reported", description("CD drive", "Vendor: (not reported)\nModel: CD-532E\n"),
       {"", "CD-532E", false, ""}},
      {"a tab in the name becomes a blank",
       description("CD drive", "Vendor: TEAC\nModel: CD\t532E\n"), {"TEAC", "CD 532E", false, ""}},
      {"a disc image", description("disc image, read like a CD drive", "Vendor: libcdio\nModel: CDRWIN\n"),
       {"", "", true, ""}},
      {"neither name", description("CD drive", "Vendor, model, revision: not reported by the drive\n"),
       {"", "", false, "the drive reports neither its vendor nor its model"}},
      {"both not reported", description("CD drive", "Vendor: (not reported)\nModel: (not reported)\n"),
       {"", "", false, "the drive reports neither its vendor nor its model"}},
      {"no description at all", "leech: no such device or disc image: /dev/sr9\n",
       {"", "", false, "the grabber's drive description cannot be read"}},
      {"empty", "", {"", "", false, "the grabber's drive description cannot be read"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DriveIdentity identity = ReadDriveIdentity(c.text);
    EXPECT_EQ(identity.vendor, c.expected.vendor);
    EXPECT_EQ(identity.model, c.expected.model);
    EXPECT_EQ(identity.image, c.expected.image);
    EXPECT_EQ(identity.error, c.expected.error);
  }
}

TEST(DriveIdentity, TheRealGrabberNamesAnImageAndFailsOnNothing) {
  test::TempDir dir;
  fixtures::writeImage(fixtures::tonesImage(), dir.path());
  const std::atomic<bool> stopped{false};
  const DriveIdentity image = IdentifyDrive(LEECH_BINARY, dir.path() + "tones.cue", stopped);
  EXPECT_TRUE(image.image);
  EXPECT_EQ(image.error, "");
  EXPECT_EQ(DriveIdentityText(image), "a disc image: offset 0");

  const DriveIdentity none = IdentifyDrive(LEECH_BINARY, dir.path() + "no-such-disc.cue", stopped);
  EXPECT_FALSE(none.image);
  EXPECT_EQ(none.vendor + none.model, "");
  EXPECT_NE(none.error.find("exit code 1"), std::string::npos) << none.error;

  const DriveIdentity noGrabber = IdentifyDrive(dir.path() + "no-leech", dir.path() + "tones.cue", stopped);
  EXPECT_FALSE(noGrabber.error.empty());
}

}  // namespace
}  // namespace tonvik
