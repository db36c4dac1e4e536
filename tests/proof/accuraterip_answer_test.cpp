// AccurateRip's answers read: whipper's recorded ones, whose contents its
// own tests state, and answers made here for the cases a recording does
// not hold (one block, several, a wrong track count, a cut, garbage).
#include "proof/accuraterip_answer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/proof/ar_bytes.h"
#include "tests/temp_dir.h"

namespace tonvik {
namespace {

using test::ArAnswerBytes;
using test::TwoTrackBlock;

TEST(AccurateRipAnswer, WhippersTwoTrackAnswerHasBothBlocksAsWhipperReadsThem) {
  const ArAnswerReading read = ReadAccurateRipAnswer(test::ReadFile(test::kWhipperTwoTracks), 2);
  ASSERT_EQ(read.error, "");
  ASSERT_EQ(read.blocks.size(), 2u);
  for (const ArBlock& block : read.blocks) {
    EXPECT_EQ(block.trackCount, 2);
    EXPECT_EQ(block.id1, 0x0000f21cu);
    EXPECT_EQ(block.id2, 0x00027ef8u);
    EXPECT_EQ(block.freedb, 0x05021002u);
    ASSERT_EQ(block.tracks.size(), 2u);
  }
  EXPECT_EQ(read.blocks[0].tracks[0].confidence, 12);
  EXPECT_EQ(read.blocks[0].tracks[1].confidence, 20);
  EXPECT_EQ(read.blocks[0].tracks[0].crc, 0x284fc705u);
  EXPECT_EQ(read.blocks[0].tracks[1].crc, 0x9cc1f32eu);
  EXPECT_EQ(read.blocks[1].tracks[0].confidence, 7);
  EXPECT_EQ(read.blocks[1].tracks[1].confidence, 7);
  EXPECT_EQ(read.blocks[1].tracks[0].crc, 0xdc77f9abu);
  EXPECT_EQ(read.blocks[1].tracks[1].crc, 0xdd97d2c3u);
}

TEST(AccurateRipAnswer, WhippersLargerAnswersReadWhole) {
  const ArAnswerReading eleven = ReadAccurateRipAnswer(test::ReadFile(test::kWhipperElevenTracks), 11);
  ASSERT_EQ(eleven.error, "");
  EXPECT_EQ(eleven.blocks.size(), 32u);  // 3,584 bytes of 112-byte blocks
  for (const ArBlock& block : eleven.blocks) {
    EXPECT_EQ(block.id1, 0x0010e284u);
    EXPECT_EQ(block.id2, 0x009228a3u);
    EXPECT_EQ(block.freedb, 0x9809ff0bu);
    EXPECT_EQ(block.tracks.size(), 11u);
  }
  const ArAnswerReading twenty = ReadAccurateRipAnswer(test::ReadFile(test::kWhipperTwentyTracks), 20);
  ASSERT_EQ(twenty.error, "");
  ASSERT_EQ(twenty.blocks.size(), 1u);
  // Its first track has no submission.
  EXPECT_EQ(twenty.blocks[0].tracks[0].confidence, 0);
  EXPECT_EQ(twenty.blocks[0].tracks[0].crc, 0u);
  EXPECT_EQ(twenty.blocks[0].id1, 0x002e5023u);
}

TEST(AccurateRipAnswer, MadeAnswersReadBackAsMade) {
  const ArBlock one = TwoTrackBlock({{3, 0x11111111, 0xaaaaaaaa}, {200, 0xffffffff, 0x00000001}});
  const ArBlock two = TwoTrackBlock({{1, 0x22222222, 0xbbbbbbbb}, {0, 0, 0}});
  const struct {
    const char* what;
    std::vector<ArBlock> blocks;
  } cases[] = {
      {"one block", {one}},
      {"two blocks", {one, two}},
      {"five blocks", {one, two, one, two, one}},
  };
  for (const auto& c : cases) {
    const ArAnswerReading read = ReadAccurateRipAnswer(ArAnswerBytes(c.blocks), 2);
    EXPECT_EQ(read.error, "") << c.what;
    EXPECT_EQ(read.blocks, c.blocks) << c.what;
  }
}

TEST(AccurateRipAnswer, BlocksOfAnotherTrackCountAreDroppedAndNoneLeftIsAnError) {
  const ArBlock ours = TwoTrackBlock({{3, 1, 2}, {4, 5, 6}});
  const ArBlock three = {3, 1, 2, 3, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}};
  const ArAnswerReading mixed = ReadAccurateRipAnswer(ArAnswerBytes({three, ours, three}), 2);
  EXPECT_EQ(mixed.error, "");
  EXPECT_EQ(mixed.blocks, std::vector<ArBlock>{ours});

  const ArAnswerReading wrong = ReadAccurateRipAnswer(ArAnswerBytes({three}), 2);
  EXPECT_TRUE(wrong.blocks.empty());
  EXPECT_EQ(wrong.error, "the answer is not this disc's entry (it is for 3 tracks, the disc has 2)");
}

TEST(AccurateRipAnswer, AnAnswerCutAnywhereInsideABlockIsRefused) {
  const std::string whole = test::ReadFile(test::kWhipperTwoTracks);
  const std::size_t blockBytes = 13 + 2 * 9;
  ASSERT_EQ(whole.size(), 2 * blockBytes);
  for (std::size_t length = 0; length < whole.size(); ++length) {
    if (length == blockBytes) continue;  // the first block whole
    const ArAnswerReading read = ReadAccurateRipAnswer(std::string_view(whole).substr(0, length), 2);
    EXPECT_TRUE(read.blocks.empty()) << "cut at " << length;
    EXPECT_NE(read.error, "") << "cut at " << length;
    EXPECT_EQ(read.error.find('\n'), std::string::npos);
  }
}

TEST(AccurateRipAnswer, GarbageEmptinessAndAHugeBodyAreOneLineEach) {
  std::string garbage(10u << 20, '\0');
  std::mt19937 random(26);
  for (char& c : garbage) c = static_cast<char>(random());
  const std::string html = "<html><body>404 Not Found</body></html>";
  const struct {
    const char* what;
    std::string body;
    const char* error;
  } cases[] = {
      {"nothing", "", "the answer is empty"},
      {"10 MB of garbage", garbage, "the answer is larger than any entry"},
      {"an HTML page", html, nullptr},
      {"a block of no tracks", std::string(13, '\0'), "the answer is no entry (a block of no tracks)"},
  };
  for (const auto& c : cases) {
    const ArAnswerReading read = ReadAccurateRipAnswer(c.body, 2);
    EXPECT_TRUE(read.blocks.empty()) << c.what;
    if (c.error) {
      EXPECT_EQ(read.error, c.error) << c.what;
    }
    EXPECT_NE(read.error, "") << c.what;
  }
}

}  // namespace
}  // namespace tonvik
