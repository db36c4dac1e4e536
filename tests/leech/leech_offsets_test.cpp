// `leech DRIVE offsets N` and the read offset's command line: on the image
// a drive of offset +667 gives, the line of +667 carries the frame 450 sum
// of the reference track, so the offset can be found; a track too short or
// not audio fails cleanly; a read offset outside -5880..+5880, or not a
// number, is a usage error, and the limits themselves are taken.
#include "leech_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

namespace leechtest {
namespace {

constexpr long kSamplesPerSector = 588;

std::string referenceFrame450(const fixtures::ImageSpec& image, int track) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", fixtures::frame450Sum(fixtures::trackSamples(image, track)));
  return text;
}

std::map<std::string, std::string> sumsByShift(const std::string& out) {
  std::map<std::string, std::string> sums;
  for (const std::string& line : lines(out)) sums[line.substr(0, line.find(' '))] = line.substr(line.find(' ') + 1);
  return sums;
}

TEST(OffsetSums, ShowTheReferenceFrameAtTheDrivesOffset) {
  for (int track = 1; track <= 3; ++track) {
    const LeechRun run = runLeech({proofImageDir() + "drive667.cue", "offsets", std::to_string(track)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> all = lines(run.out);
    ASSERT_EQ(all.size(), 5881u);
    EXPECT_EQ(all.front().substr(0, 6), "-2940 ");
    EXPECT_EQ(all[2940].substr(0, 3), "+0 ");
    EXPECT_EQ(all.back().substr(0, 6), "+2940 ");
    for (const std::string& line : all) ASSERT_EQ(line.size(), line.find(' ') + 9) << line;
    const std::map<std::string, std::string> sums = sumsByShift(run.out);
    const std::string reference = referenceFrame450(fixtures::longImage(), track);
    EXPECT_EQ(sums.at("+667"), reference) << "track " << track;
    // The audio is a rising tone: no other shift gives the same frame.
    for (const auto& [shift, sum] : sums) {
      if (shift != "+667") {
        EXPECT_NE(sum, reference) << "track " << track << " at " << shift;
      }
    }
  }
  // A drive without an offset: the reference at +0, as a grab of it gives.
  const LeechRun plain = runLeech({proofImageDir() + "long.cue", "offsets", "2"});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_EQ(sumsByShift(plain.out).at("+0"), referenceFrame450(fixtures::longImage(), 2));
}

TEST(OffsetSums, RefuseTracksWithoutFrame450AtEveryShift) {
  struct Refused {
    const char* file;
    const char* track;
    const char* words;
  };
  for (const Refused& c : {Refused{"mixed.cue", "2", "150 sectors long"},
                           Refused{"mixed.cue", "3", "data track"},
                           Refused{"mixed.cue", "4", "no track 4"}}) {
    const LeechRun run = runLeech({proofImageDir() + c.file, "offsets", c.track});
    EXPECT_EQ(run.exitCode, 1) << c.track;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(lines(run.err).size(), 1u) << run.err;
    EXPECT_NE(run.err.find(c.words), std::string::npos) << run.err;
  }
}

TEST(ReadOffsetOption, RefusesWhatIsNoOffsetWithAUsageError) {
  const std::string out = freshDir();
  const std::string image = imageDir() + "tones.cue";
  const std::vector<std::vector<std::string>> refused = {
      {"--read-offset", "5881"},  {"--read-offset", "-5881"}, {"--read-offset", "+"},
      {"--read-offset", "six"},   {"--read-offset", "6.5"},   {"--read-offset", "+-6"},
      {"--read-offset", ""},      {"--read-offset", " 6"},    {"--read-offset", "99999999999"},
      {"--read-offset"},          {"-a --read-offset 6"},     {"--read-offset=6"},
  };
  for (const std::vector<std::string>& words : refused) {
    std::vector<std::string> args = {image, "t", "2", out + "T"};
    args.insert(args.end(), words.begin(), words.end());
    const LeechRun run = runLeech(args);
    EXPECT_EQ(run.exitCode, 2) << testing::PrintToString(words);
    EXPECT_NE(run.err.find("see leech --help"), std::string::npos) << run.err;
  }
  EXPECT_FALSE(fileExists(out + "T_02.wav"));
  for (const char* accepted : {"+5880", "-5880", "0", "+0", "12"}) {
    const LeechRun run = runLeech({image, "t", "2", out + "T", "--read-offset", accepted, "-Fraw"});
    EXPECT_EQ(run.exitCode, 0) << accepted << ": " << run.err;
  }
  const LeechRun offsets = runLeech({image, "offsets", "2", "3"});
  EXPECT_EQ(offsets.exitCode, 2);
}

// An offset of 0 is no offset: the bytes a grab without the option gives.
TEST(ReadOffsetOption, ZeroGivesTheGrabWithoutIt) {
  const std::string out = freshDir();
  const std::string image = imageDir() + "tones.cue";
  ASSERT_EQ(runLeech({image, "t", "3", out + "A"}).exitCode, 0);
  ASSERT_EQ(runLeech({image, "t", "3", out + "B", "--read-offset", "0"}).exitCode, 0);
  EXPECT_EQ(readBytes(out + "A_03.wav"), readBytes(out + "B_03.wav"));
}

}  // namespace
}  // namespace leechtest
