// The verdicts on a disc's tracks, as tables of cases: before the grab
// (how many submissions), after it (v2, then v1, summed over blocks), and
// the whole disc against CTDB, whose CRC joins the tracks' pieces.
#include "proof/track_verdict.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <zlib.h>

#include "tests/proof/ar_bytes.h"

namespace tonvik {
namespace {

using test::TwoTrackBlock;

TrackChecksums Sums(std::uint32_t v1, std::uint32_t v2) {
  TrackChecksums sums;
  sums.arV1 = v1;
  sums.arV2 = v2;
  return sums;
}

// Whipper's recorded two-track answer as whipper's tests read it: block 1
// holds the v1 checksums (confidence 12 and 20), block 2 the v2 ones (7, 7).
const std::vector<ArBlock> kWhipper = {
    TwoTrackBlock({{12, 0x284fc705, 0}, {20, 0x9cc1f32e, 0}}),
    TwoTrackBlock({{7, 0xdc77f9ab, 0}, {7, 0xdd97d2c3, 0}}),
};

TEST(TrackVerdict, BeforeTheGrabEachTrackShowsItsSubmissions) {
  const std::vector<ArBlock> firstUnsubmitted = {TwoTrackBlock({{0, 0, 0}, {5, 1, 0}})};
  const struct {
    const char* what;
    std::vector<ArBlock> blocks;
    int track;
    ArVerdict verdict;
    const char* text;
  } cases[] = {
      {"summed over blocks", kWhipper, 0, {ArState::InDatabase, 19, false}, "in database (19 submissions)"},
      {"the second track", kWhipper, 1, {ArState::InDatabase, 27, false}, "in database (27 submissions)"},
      {"one submission", {TwoTrackBlock({{1, 0xaaaa0001, 0}, {1, 0, 0}})}, 0, {ArState::InDatabase, 1, false},
       "in database (1 submission)"},
      {"a track of no submissions", firstUnsubmitted, 0, {ArState::NotInDatabase, 0, false}, "not in database"},
      {"a disc of no entry", {}, 0, {ArState::NotInDatabase, 0, false}, "not in database"},
      {"a track the blocks lack", kWhipper, 2, {}, ""},
      {"a negative index", kWhipper, -1, {}, ""},
  };
  for (const auto& c : cases) {
    const ArVerdict verdict = ListedVerdict(c.blocks, c.track);
    EXPECT_EQ(verdict, c.verdict) << c.what;
    EXPECT_EQ(VerdictText(verdict), c.text) << c.what;
  }
}

TEST(TrackVerdict, AfterTheGrabV2ThenV1MatchAndConfidenceSumsOverMatchingBlocks) {
  const std::vector<ArBlock> twiceV1 = {TwoTrackBlock({{4, 0xaaaa0001, 0}, {1, 0, 0}}),
                                        TwoTrackBlock({{6, 0xaaaa0001, 0}, {1, 0, 0}}),
                                        TwoTrackBlock({{9, 0xbbbb0001, 0}, {1, 0, 0}})};
  const std::vector<ArBlock> zeroConfidence = {TwoTrackBlock({{0, 0x00000000, 0}, {3, 0x12345678, 0}})};
  const struct {
    const char* what;
    std::vector<ArBlock> blocks;
    int track;
    TrackChecksums sums;
    ArVerdict verdict;
    const char* text;
  } cases[] = {
      {"v2 matches", kWhipper, 0, Sums(0x284fc705, 0xdc77f9ab), {ArState::Accurate, 7, true}, "accurate (confidence 7)"},
      {"v1 only", kWhipper, 1, Sums(0x9cc1f32e, 0x01010101), {ArState::Accurate, 20, false}, "accurate (confidence 20)"},
      {"v2 only", kWhipper, 1, Sums(0x01010101, 0xdd97d2c3), {ArState::Accurate, 7, true}, "accurate (confidence 7)"},
      {"summed over two blocks", twiceV1, 0, Sums(0xaaaa0001, 0), {ArState::Accurate, 10, false}, "accurate (confidence 10)"},
      {"the other track's checksum", kWhipper, 0, Sums(0x9cc1f32e, 0xdd97d2c3), {ArState::NotAccurate, 0, false}, "not accurate"},
      {"no match", kWhipper, 0, Sums(1, 2), {ArState::NotAccurate, 0, false}, "not accurate"},
      {"a silent track against no submission", zeroConfidence, 0, Sums(0, 0), {ArState::NotInDatabase, 0, false}, "not in database"},
      {"a disc of no entry", {}, 0, Sums(1, 2), {ArState::NotInDatabase, 0, false}, "not in database"},
      {"a track the blocks lack", kWhipper, 5, Sums(1, 2), {}, ""},
  };
  for (const auto& c : cases) {
    const ArVerdict verdict = GrabbedVerdict(c.blocks, c.track, c.sums);
    EXPECT_EQ(verdict, c.verdict) << c.what;
    EXPECT_EQ(VerdictText(verdict), c.text) << c.what;
  }
}

// The pieces of tracks of 1,000 bytes of 0x01 and 2,000 of 0x02, whose
// whole is the CRC in tests/proof/answers/ctdb-found.xml.
std::vector<TrackChecksums> Pieces() {
  const std::string first(1000, '\x01'), second(2000, '\x02');
  const auto crc = [](const std::string& bytes) {
    return static_cast<std::uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
  };
  TrackChecksums one, two;
  one.ctdbCrc = crc(first);
  one.ctdbBytes = first.size();
  two.ctdbCrc = crc(second);
  two.ctdbBytes = second.size();
  return {one, two};
}

TEST(TrackVerdict, TheDiscsCtdbCrcIsTheCrcOfTheTracksPiecesInOrder) {
  EXPECT_EQ(CtdbDiscCrc(Pieces()), 0x25fafc3bu);
  std::vector<TrackChecksums> reversed = Pieces();
  std::swap(reversed[0], reversed[1]);
  EXPECT_NE(CtdbDiscCrc(reversed), 0x25fafc3bu);
  // A track with no bytes in the range (a short first track) adds nothing.
  std::vector<TrackChecksums> withEmpty = Pieces();
  withEmpty.insert(withEmpty.begin(), TrackChecksums());
  EXPECT_EQ(CtdbDiscCrc(withEmpty), 0x25fafc3bu);
  EXPECT_EQ(CtdbDiscCrc({}), 0u);
}

TEST(TrackVerdict, TheDiscAgainstCtdb) {
  const auto entry = [](std::uint32_t crc, int confidence) { return CtdbEntry{"1", crc, confidence, "", {}}; };
  const CtdbAnswerReading found = {{entry(0x25fafc3b, 9), entry(0x0badf00d, 2), entry(0x25fafc3b, 3)}, true, ""};
  const CtdbAnswerReading other = {{entry(0x0badf00d, 2)}, true, ""};
  const CtdbAnswerReading none = {{}, false, ""};
  const CtdbAnswerReading failed = {{}, false, "the answer is not XML"};
  using State = CtdbVerdict::State;
  const struct {
    const char* what;
    CtdbAnswerReading answer;
    std::vector<TrackChecksums> tracks;
    CtdbVerdict verdict;
    const char* text;
  } cases[] = {
      {"matching entries summed", found, Pieces(), {State::Accurate, 12, 0x25fafc3b}, "CTDB: accurate (confidence 12)"},
      {"another pressing only", other, Pieces(), {State::NotAccurate, 0, 0x25fafc3b}, "CTDB: not accurate"},
      {"no entry", none, Pieces(), {State::NotInDatabase, 0, 0x25fafc3b}, "CTDB: not in database"},
      {"an answer not read", failed, Pieces(), {}, ""},
      {"no tracks grabbed", found, {}, {}, ""},
  };
  for (const auto& c : cases) {
    const CtdbVerdict verdict = JudgeCtdb(c.answer, c.tracks);
    EXPECT_EQ(verdict, c.verdict) << c.what;
    EXPECT_EQ(CtdbText(verdict), c.text) << c.what;
  }
}

// Each track against the entries' track CRCs, which are the pieces the
// grabber prints: summed over the entries that match it.
TEST(TrackVerdict, EachTrackAgainstCtdbsTrackCrcs) {
  const auto entry = [](int confidence, std::vector<std::uint32_t> crcs) {
    return CtdbEntry{"1", 0, confidence, "", std::move(crcs)};
  };
  const auto piece = [](std::uint32_t crc) {
    TrackChecksums sums;
    sums.ctdbCrc = crc;
    return sums;
  };
  const CtdbAnswerReading found = {{entry(9, {0xaaaa0001, 0xbbbb0002}), entry(4, {0xaaaa0001, 0xcccc0002}),
                                    entry(2, {})},
                                   true, ""};
  const CtdbAnswerReading noTrackCrcs = {{entry(5, {})}, true, ""};
  using State = CtdbVerdict::State;
  const struct {
    const char* what;
    CtdbAnswerReading answer;
    int track;
    std::uint32_t crc;
    State state;
    int confidence;
    const char* text;
  } cases[] = {
      {"both pressings agree", found, 0, 0xaaaa0001, State::Accurate, 13, "accurate (confidence 13)"},
      {"one pressing", found, 1, 0xcccc0002, State::Accurate, 4, "accurate (confidence 4)"},
      {"no pressing", found, 1, 0xdddd0002, State::NotAccurate, 0, "not accurate"},
      {"a track the entries lack", found, 2, 0xaaaa0001, State::Unknown, 0, ""},
      {"entries without track CRCs", noTrackCrcs, 0, 0xaaaa0001, State::Unknown, 0, ""},
      {"no entry", {{}, false, ""}, 0, 0xaaaa0001, State::NotInDatabase, 0, "not in database"},
      {"an answer not read", {{}, false, "the answer is not XML"}, 0, 0xaaaa0001, State::Unknown, 0, ""},
  };
  for (const auto& c : cases) {
    const CtdbVerdict verdict = JudgeCtdbTrack(c.answer, c.track, piece(c.crc));
    EXPECT_EQ(verdict.state, c.state) << c.what;
    EXPECT_EQ(verdict.confidence, c.confidence) << c.what;
    EXPECT_EQ(CtdbTrackText(verdict), c.text) << c.what;
  }
}

}  // namespace
}  // namespace tonvik
