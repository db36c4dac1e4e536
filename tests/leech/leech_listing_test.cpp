// toc, I and D of the built leech on the generated images: the toc listing
// in the exact shape Tonvik reads (title, six distinct headers, one unique
// line per track), and the descriptions with CD-Text and disc IDs.
#include "leech_run.h"

#include <discid/discid.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

namespace leechtest {
namespace {

// The layout is held as a function rather than a built image, so each test builds its own expected
// layout, and two sheets can share one, as tones.cue and tones.toc do.
struct TocCase {
  const char* file;
  fixtures::ImageSpec (*image)();
};

// GoogleTest finds this by argument-dependent lookup and prints the file name for a parameter
// instead of its raw bytes.
void PrintTo(const TocCase& c, std::ostream* os) { *os << c.file; }

class TocListing : public testing::TestWithParam<TocCase> {};

TEST_P(TocListing, HasTitleSixDistinctHeadersThenOneUniqueLinePerTrack) {
  const fixtures::ImageSpec image = GetParam().image();
  const LeechRun run = runLeech({imageDir() + GetParam().file, "toc"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");

  const std::vector<std::string> all = lines(run.out);
  // One title, six headers and the tracks: a three-track image must give exactly 10 lines, so a
  // stray blank line fails here too.
  ASSERT_EQ(all.size(), 1 + 6 + image.tracks.size()) << run.out;
  EXPECT_NE(all[0].find("table of contents"), std::string::npos);

  // Read the way Tonvik reads it: skip the first line, drop any line equal
  // to an earlier one; track N must then be row 5 + N.
  std::vector<std::string> rows;
  for (size_t i = 1; i < all.size(); ++i) {
    bool seen = false;
    for (const std::string& row : rows) seen = seen || row == all[i];
    if (!seen) rows.push_back(all[i]);
  }
  // Fatal because the loop below indexes rows: without repeats it holds 6 + tracks entries and the
  // highest index used is 5 + tracks. Rows 0 to 5 are the headers, so track 1 is rows[6].
  ASSERT_EQ(rows.size(), all.size() - 1) << "a line repeats an earlier one:\n" << run.out;

  for (size_t n = 1; n <= image.tracks.size(); ++n) {
    const std::string& row = rows[5 + n];
    const fixtures::TrackSpec& layout = image.tracks[n - 1];
    int number = 0;
    long start = 0, sectors = 0;
    char startTime[16], length[16], type[8];
    // The widths leave room for the terminating zero in each buffer. Fewer than six conversions
    // means a missing or misshapen column, so nothing is compared until all six are read; the two
    // time columns need only be present.
    ASSERT_EQ(std::sscanf(row.c_str(), "%d %15s %ld %15s %ld %7s", &number, startTime, &start,
                          length, &sectors, type),
              6)
        << row;
    EXPECT_EQ(number, static_cast<int>(n)) << row;
    // Compared as trackStart() gives it, without the 150 sectors that both disc ID helpers add.
    EXPECT_EQ(start, image.trackStart(static_cast<int>(n))) << row;
    EXPECT_EQ(sectors, layout.sectors) << row;
    EXPECT_EQ(std::string(type), layout.audio ? "audio" : "data") << row;
  }
}

INSTANTIATE_TEST_SUITE_P(Images, TocListing,
                         testing::Values(TocCase{"tones.cue", fixtures::tonesImage},
                                         TocCase{"tones.toc", fixtures::tonesImage},
                                         TocCase{"mixed.cue", fixtures::mixedImage},
                                         TocCase{"eleven.cue", fixtures::elevenImage}),
                         [](const auto& info) {
                           std::string name = info.param.file;
                           // GoogleTest takes only letters, digits and underscores in a parameter
                           // name, so tones.cue becomes tones_cue.
                           for (char& c : name) if (c == '.') c = '_';
                           return name;
                         });

// freedb's ID worked out by its own rule, apart from libdiscid: digit sums of
// the track start seconds, the playing time, the track count.
std::string freedbId(const fixtures::ImageSpec& image) {
  // With 75 sectors a second and the 150-sector gap added, tracks starting at 0, 3 and 5 seconds
  // count as 2, 5 and 7, a sum of 14. If the disc plays 9 seconds, the ID is 0e000903: sum,
  // seconds, three tracks.
  long digitSum = 0;
  for (size_t n = 1; n <= image.tracks.size(); ++n)
    for (long seconds = (image.trackStart(static_cast<int>(n)) + 150) / 75; seconds > 0; seconds /= 10)
      digitSum += seconds % 10;
  const long playing = (image.leadOut() + 150) / 75 - 150 / 75;
  char text[16];
  std::snprintf(text, sizeof text, "%08lx",
                ((digitSum % 255) << 24) | (playing << 8) | static_cast<long>(image.tracks.size()));
  return text;
}

// MusicBrainz's ID from the generator's own layout, so a misread TOC (an
// offset lost, a lead-out off by the lead-in gap) changes it.
std::string musicBrainzId(const fixtures::ImageSpec& image) {
  // libdiscid wants the lead-out in entry 0 and track N's start in entry N, which makes 100
  // entries for the 99 tracks a CD can hold.
  int offsets[100] = {};
  offsets[0] = static_cast<int>(image.leadOut() + 150);
  for (size_t n = 1; n <= image.tracks.size(); ++n)
    offsets[n] = static_cast<int>(image.trackStart(static_cast<int>(n)) + 150);
  DiscId* id = discid_new();
  discid_put(id, 1, static_cast<int>(image.tracks.size()), offsets);
  // The returned text belongs to the DiscId, so it is copied into a string before discid_free()
  // releases it.
  std::string text = discid_get_id(id);
  discid_free(id);
  return text;
}

TEST(DiscDescription, ShowsCdTextMcnIsrcsAndBothDiscIds) {
  const fixtures::ImageSpec image = fixtures::tonesImage();
  const LeechRun run = runLeech({imageDir() + "tones.cue", "D"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(lines(run.out).at(0).find("disc description"), std::string::npos);
  for (const std::string& expected :
       {std::string("Fixture Album"), std::string("Tonvik Test Band"), std::string("Low Tone"),
        std::string("Middle Tone"), std::string("Guest Singer"), std::string("High Tone"),
        std::string("MCN: 0123456789012"), std::string("USTV10000001"), std::string("USTV10000003"),
        "freedb disc ID: " + freedbId(image), "MusicBrainz disc ID: " + musicBrainzId(image)})
    EXPECT_NE(run.out.find(expected), std::string::npos) << "missing " << expected << " in\n" << run.out;
}

TEST(DiscDescription, FreedbIdCountsDataTrackAndTenPlusTracks) {
  for (const auto& [file, image] : {std::pair{"mixed.cue", fixtures::mixedImage()},
                                    std::pair{"eleven.cue", fixtures::elevenImage()}}) {
    // The expected ID comes from freedbId(), which adds in every track's start whether it is audio
    // or data, so leaving out the data track would change the digit sum and the count.
    const LeechRun run = runLeech({imageDir() + file, "D"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("freedb disc ID: " + freedbId(image)), std::string::npos) << run.out;
  }
}

TEST(DriveDescription, NamesTheImageDriverAndFile) {
  for (const auto& [file, driver] : {std::pair{"tones.cue", "BIN/CUE"}, std::pair{"tones.toc", "CDRDAO"}}) {
    const LeechRun run = runLeech({imageDir() + file, "I"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(lines(run.out).at(0).find("drive description"), std::string::npos);
    EXPECT_NE(run.out.find(std::string("Driver: ") + driver), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(imageDir() + file), std::string::npos) << run.out;
  }
}

TEST(HelpAndManual, DescribeEveryOptionAndManualLiesBesideTheBinary) {
  const LeechRun help = runLeech({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.err, "");
  const std::string manual = readBytes(LEECH_MANUAL);
  ASSERT_FALSE(manual.empty()) << "leech.inf missing beside leech";
  for (const char* option : {"DRIVE ids", "-Fraw", "-a ", "-o ", "-dN", "-bN", "-rN", "-sN", "-mN", "-jN", "-wN",
                             "--tag KEY=VALUE", "musicbrainz_trackid",
                             "DRIVE offsets N", "--read-offset N", "paranoia: reads", "checksums: arv1"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option << " not in --help";
    EXPECT_NE(manual.find(option), std::string::npos) << option << " not in leech.inf";
  }
  const LeechRun version = runLeech({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.err, "");
  EXPECT_EQ(version.out.rfind("leech ", 0), 0u) << version.out;
}

}  // namespace
}  // namespace leechtest
