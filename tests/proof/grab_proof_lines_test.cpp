// The grabber's proof lines read back: the counts and checksums of a
// track from a whole grab's output, and every way a line can be other than
// leech prints it, which must give nothing rather than a wrong checksum.
#include "proof/grab_proof_lines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace tonvik {
namespace {

constexpr const char* kParanoia = "track 3: paranoia: reads 5880 verifies 5881 jitter 2 fixups 1 skips 0";
constexpr const char* kChecksums =
    "track 3: checksums: arv1 1a2b3c4d arv2 5e6f7a8b crc32 0123abcd ctdb 89abcdef/3528000 frame450 deadbeef";

std::string Grab(const std::string& paranoia = kParanoia, const std::string& checksums = kChecksums) {
  return "Grabbing track 3: sectors 17250 to 33749\n"
         "track 3: 50%\n"
         "track 3: done, 38.0 MB\n" +
         paranoia + "\n" + checksums + "\n";
}

TEST(GrabProofLines, ATracksCountsAndChecksumsAreRead) {
  const auto read = ReadTrackProofLines(Grab(), 3);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->track, 3);
  EXPECT_EQ(read->paranoia, (ParanoiaCounts{5880, 5881, 2, 1, 0}));
  TrackChecksums sums;
  sums.arV1 = 0x1a2b3c4d;
  sums.arV2 = 0x5e6f7a8b;
  sums.crc32 = 0x0123abcd;
  sums.ctdbCrc = 0x89abcdef;
  sums.ctdbBytes = 3528000;
  sums.frame450 = 0xdeadbeef;
  EXPECT_EQ(read->sums, sums);
}

TEST(GrabProofLines, AShortTrackHasNoFrame450SumAndCrlfLinesRead) {
  std::string checksums = kChecksums;
  checksums.replace(checksums.find("deadbeef"), 8, "-");
  const auto read = ReadTrackProofLines(Grab(kParanoia, checksums), 3);
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->sums.frame450);

  std::string crlf = std::string(kParanoia) + "\r\n" + kChecksums + "\r\n";
  EXPECT_TRUE(ReadTrackProofLines(crlf, 3));
}

// A grab run prints every track's lines; a track grabbed twice (a retry)
// is judged by its last grab.
TEST(GrabProofLines, TheLastPairOfTheTrackCountsAndOtherTracksAreNotTaken) {
  std::string output = Grab();
  std::string again = kChecksums;
  again.replace(again.find("1a2b3c4d"), 8, "00000001");
  output += std::string(kParanoia) + "\n" + again + "\n";
  output += "track 13: paranoia: reads 1 verifies 1 jitter 0 fixups 0 skips 0\n";
  const auto read = ReadTrackProofLines(output, 3);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->sums.arV1, 1u);
  EXPECT_FALSE(ReadTrackProofLines(output, 13)) << "no checksums line for track 13";
  EXPECT_FALSE(ReadTrackProofLines(output, 1));
}

TEST(GrabProofLines, LinesNotAsLeechPrintsThemGiveNothing) {
  const auto checksums = [](const std::string& from, const std::string& to) {
    std::string line = kChecksums;
    line.replace(line.find(from), from.size(), to);
    return line;
  };
  const auto paranoia = [](const std::string& from, const std::string& to) {
    std::string line = kParanoia;
    line.replace(line.find(from), from.size(), to);
    return line;
  };
  const struct {
    const char* what;
    std::string output;
  } cases[] = {
      {"nothing", ""},
      {"no checksums line", std::string(kParanoia) + "\n"},
      {"no paranoia line", std::string(kChecksums) + "\n"},
      {"a checksum of seven digits", Grab(kParanoia, checksums("1a2b3c4d", "1a2b3c4"))},
      {"a checksum of nine digits", Grab(kParanoia, checksums("1a2b3c4d", "1a2b3c4d0"))},
      {"a checksum in capitals", Grab(kParanoia, checksums("1a2b3c4d", "1A2B3C4D"))},
      {"a checksum not hex", Grab(kParanoia, checksums("5e6f7a8b", "5e6f7a8g"))},
      {"a sign on a checksum", Grab(kParanoia, checksums("0123abcd", "+123abcd"))},
      {"the ctdb piece without its length", Grab(kParanoia, checksums("/3528000", ""))},
      {"the ctdb piece with a negative length", Grab(kParanoia, checksums("/3528000", "/-3528000"))},
      {"the ctdb length too large", Grab(kParanoia, checksums("/3528000", "/99999999999999999999999"))},
      {"the ctdb length with a letter", Grab(kParanoia, checksums("/3528000", "/3528000x"))},
      {"no frame450", Grab(kParanoia, checksums(" frame450 deadbeef", ""))},
      {"frame450 cut short", Grab(kParanoia, checksums("deadbeef", "dead"))},
      {"a word more", Grab(kParanoia, checksums("deadbeef", "deadbeef extra"))},
      {"a trailing space", Grab(kParanoia, std::string(kChecksums) + " ")},
      {"two spaces", Grab(kParanoia, checksums("arv2 ", "arv2  "))},
      {"words out of order", Grab(kParanoia, checksums("arv1 1a2b3c4d arv2 5e6f7a8b", "arv2 5e6f7a8b arv1 1a2b3c4d"))},
      {"a count negative", Grab(paranoia("skips 0", "skips -1"), kChecksums)},
      {"a count too large", Grab(paranoia("reads 5880", "reads 99999999999999999999"), kChecksums)},
      {"a count with a sign", Grab(paranoia("reads 5880", "reads +5880"), kChecksums)},
      {"a count in hex", Grab(paranoia("reads 5880", "reads 0x10"), kChecksums)},
      {"a count missing", Grab(paranoia(" skips 0", ""), kChecksums)},
      {"a later malformed checksums line", Grab() + checksums("1a2b3c4d", "1a2b3c4") + "\n"},
  };
  for (const auto& c : cases) EXPECT_FALSE(ReadTrackProofLines(c.output, 3)) << c.what;
  EXPECT_FALSE(ReadTrackProofLines(Grab(), 0));
  EXPECT_FALSE(ReadTrackProofLines(Grab(), 100));
}

std::string OffsetsOutput(int from = -kOffsetSearchReach, int to = kOffsetSearchReach) {
  std::string output;
  char line[32];
  for (int shift = from; shift <= to; ++shift) {
    std::snprintf(line, sizeof line, "%+d %08x\n", shift, static_cast<unsigned>(shift * 7919) ^ 0xa5a5a5a5u);
    output += line;
  }
  return output;
}

TEST(OffsetSums, EveryShiftsSumIsRead) {
  const auto sums = ReadOffsetSums(OffsetsOutput());
  ASSERT_TRUE(sums);
  EXPECT_EQ(sums->size(), 5881u);
  EXPECT_EQ(sums->at(0), 0xa5a5a5a5u);
  EXPECT_EQ(sums->at(667), static_cast<unsigned>(667 * 7919) ^ 0xa5a5a5a5u);
  EXPECT_EQ(sums->at(-2940), static_cast<unsigned>(-2940 * 7919) ^ 0xa5a5a5a5u);
}

TEST(OffsetSums, AnOutputNotWholeOrNotAsLeechPrintsItGivesNothing) {
  const auto replaced = [](const std::string& from, const std::string& to) {
    std::string output = OffsetsOutput();
    output.replace(output.find(from), from.size(), to);
    return output;
  };
  const struct {
    const char* what;
    std::string output;
  } cases[] = {
      {"nothing", ""},
      {"cut short", OffsetsOutput(-2940, 100)},
      {"one shift too far", OffsetsOutput() + "+2941 00000000\n"},
      {"a shift twice", OffsetsOutput() + "+0 00000000\n"},
      {"zero without its sign", replaced("+0 ", "0 ")},
      {"a sum of seven digits", replaced("+0 a5a5a5a5", "+0 a5a5a5a")},
      {"a sum in capitals", replaced("+0 a5a5a5a5", "+0 A5A5A5A5")},
      {"a line of words", OffsetsOutput() + "leech: done\n"},
      {"an empty line", replaced("+0 a5a5a5a5\n", "+0 a5a5a5a5\n\n")},
      {"a shift with a leading zero", replaced("+1 ", "+01 ")},
  };
  for (const auto& c : cases) EXPECT_FALSE(ReadOffsetSums(c.output)) << c.what;
}

}  // namespace
}  // namespace tonvik
