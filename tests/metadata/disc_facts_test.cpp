// The grabber's `ids` answer read into the disc's facts: the answer as
// leech prints it, and every way it can be something else, each of which
// must give an error line and no facts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "metadata/disc_facts.h"

namespace tonvik {
namespace {

using nlohmann::json;

// A three-track disc whose parts agree with each other, from which the tests below start. The
// freedb ID follows from the table: at 75 frames a second the tracks start at seconds 2, 5 and 7,
// whose digits add up to 14 (0e); the disc runs from second 2 to 11, so 9 seconds (0009); and it
// has 3 tracks (03).
constexpr const char* kAnswer = R"({"freedb":"0e000903","musicbrainz":"6IuFjLA2PP1S6zAMGj1CsSp0E3M-",
 "first":1,"last":3,"leadout":825,"offsets":[150,375,525],"audio":[true,true,false],
 "cdtext":{"album":{"title":"Fixture Album","performer":"Tonvik Test Band"},
           "tracks":{"1":{"title":"Low Tone"},"2":{"title":"Middle Tone","performer":"Guest Singer"}}}})";

TEST(DiscFacts, LeechsAnswerGivesTheIdsTheTableOfContentsAndTheCdText) {
  const DiscFactsReading read = ReadDiscFacts(kAnswer);
  ASSERT_EQ(read.error, "");
  ASSERT_TRUE(read.facts);
  const DiscFacts& facts = *read.facts;
  EXPECT_EQ(facts.freedbDiscId, "0e000903");
  EXPECT_EQ(facts.musicBrainzDiscId, "6IuFjLA2PP1S6zAMGj1CsSp0E3M-");
  EXPECT_EQ(facts.toc.firstTrack, 1);
  EXPECT_EQ(facts.toc.lastTrack, 3);
  EXPECT_EQ(facts.toc.leadOut, 825);
  EXPECT_EQ(facts.toc.offsets, (std::vector<long>{150, 375, 525}));
  EXPECT_EQ(facts.toc.audio, (std::vector<bool>{true, true, false}));

  DiscMetadata cdText;
  cdText.albumTitle = "Fixture Album";
  cdText.albumArtist = "Tonvik Test Band";
  cdText.tracks[1].title = "Low Tone";
  cdText.tracks[2] = {"Middle Tone", "Guest Singer", "", "", ""};
  EXPECT_EQ(facts.cdText, cdText);
}

TEST(DiscFacts, ADiscWithoutCdTextAndADiscThatStartsLater) {
  json answer = json::parse(kAnswer);
  // An empty object is how a disc without CD-Text looks; with the key missing altogether the
  // answer is refused, as the next test has it.
  answer["cdtext"] = json::object();
  // Tracks 2 to 3 make 3 - 2 + 1 = 2 tracks, so offsets and audio must shrink to two items as
  // well. The two IDs stay those of the three-track disc and the answer must still be accepted:
  // the reading does not hold them against the table.
  answer["first"] = 2;
  answer["last"] = 3;
  answer["offsets"] = {150, 4000};
  answer["leadout"] = 9000;
  answer["audio"] = {false, true};
  const DiscFactsReading read = ReadDiscFacts(answer.dump());
  ASSERT_EQ(read.error, "");
  ASSERT_TRUE(read.facts);
  EXPECT_EQ(read.facts->toc.trackCount(), 2);
  EXPECT_EQ(read.facts->cdText, DiscMetadata());
}

TEST(DiscFacts, EveryOtherTextGivesAnErrorLineAndNoFacts) {
  const json good = json::parse(kAnswer);
  // Works on a fresh copy each time, so no case carries over the change of another. Braces given
  // as the value follow nlohmann's rule: a list whose items are all pairs led by a string becomes
  // an object, another list an array.
  const auto with = [&](const char* key, json value) {
    json changed = good;
    changed[key] = std::move(value);
    return changed.dump();
  };
  const auto without = [&](const char* key) {
    json changed = good;
    changed.erase(key);
    return changed.dump();
  };
  std::string notUtf8 = good.dump();
  // The byte goes into the finished text, as dump() would throw on it. 0xff never occurs in UTF-8,
  // and here it sits inside a string, so the JSON around it stays whole.
  notUtf8.replace(notUtf8.find("Low Tone") + 1, 1, "\xff");
  // A lead-out of 525 equals the start of track 3, so it has to lie strictly after it. The last
  // case is a good answer followed by 2 MiB of spaces, which JSON allows, so only its length can
  // get it refused.
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"nothing", ""},
      {"garbage", "leech: cannot open /dev/sr0"},
      {"a list", "[1,2,3]"},
      {"a string", "\"0e000903\""},
      {"not UTF-8", notUtf8},
      {"no freedb", without("freedb")},
      {"no musicbrainz", without("musicbrainz")},
      {"no first", without("first")},
      {"no last", without("last")},
      {"no leadout", without("leadout")},
      {"no offsets", without("offsets")},
      {"no audio", without("audio")},
      {"no cdtext", without("cdtext")},
      {"freedb a number", with("freedb", 235407619)},
      {"freedb not hex", with("freedb", "0e00090z")},
      {"a disc ID that climbs", with("musicbrainz", "../../../../../../../etc/pwd")},
      {"a disc ID too short", with("musicbrainz", "6IuFjLA2PP1S6zAMGj1CsSp0E3M")},
      {"first as text", with("first", "1")},
      {"first as a fraction", with("first", 1.5)},
      {"first zero", with("first", 0)},
      {"last before first", with("last", 0)},
      {"last past 99", with("last", 100)},
      {"a huge leadout", with("leadout", json::number_unsigned_t(18446744073709551615u))},
      {"a negative leadout", with("leadout", -825)},
      {"a leadout before the last track", with("leadout", 525)},
      {"offsets a number", with("offsets", 150)},
      {"too few offsets", with("offsets", {150, 375})},
      {"too many offsets", with("offsets", {150, 375, 525, 600})},
      {"an offset as text", with("offsets", {150, "375", 525})},
      {"offsets that fall", with("offsets", {150, 525, 375})},
      {"audio as numbers", with("audio", {1, 1, 1})},
      {"too few flags", with("audio", {true})},
      {"cdtext a list", with("cdtext", json::array())},
      {"an album title as a number", with("cdtext", {{"album", {{"title", 7}}}})},
      {"an album that is text", with("cdtext", {{"album", "Fixture Album"}})},
      {"tracks a list", with("cdtext", {{"tracks", {"Low Tone"}}})},
      {"CD-Text of a track not on the disc", with("cdtext", {{"tracks", {{"4", {{"title", "x"}}}}}})},
      {"CD-Text of track zero", with("cdtext", {{"tracks", {{"0", {{"title", "x"}}}}}})},
      {"CD-Text of a track that is no number", with("cdtext", {{"tracks", {{"1a", {{"title", "x"}}}}}})},
      {"a performer as null", with("cdtext", {{"tracks", {{"1", {{"performer", nullptr}}}}}})},
      {"too long", std::string(kAnswer) + std::string(2 << 20, ' ')},
  };
  for (const auto& c : cases) {
    const DiscFactsReading read = ReadDiscFacts(c.text);
    EXPECT_FALSE(read.facts) << c.what;
    EXPECT_NE(read.error, "") << c.what;
    EXPECT_EQ(read.error.find('\n'), std::string::npos) << c.what << ": " << read.error;
  }
}

// What a newer grabber adds: the disc's entries in AccurateRip and CTDB,
// its codes, pregaps and the drive. The disc of kAnswer has two audio
// tracks and a data track; its AccurateRip IDs are those of whipper's
// recorded answer, whose path whipper's tests give.
json WithExtras() {
  json answer = json::parse(kAnswer);
  answer["accuraterip"] = {{"id1", "0000f21c"}, {"id2", "00027ef8"}, {"freedb", "05021002"}, {"tracks", 2},
                           {"path", "c/1/2/dBAR-002-0000f21c-00027ef8-05021002.bin"}};
  answer["ctdb"] = "0:225:-375:675";
  answer["mcn"] = "0123456789012";
  answer["isrc"] = {"USXXX0000001", "", ""};
  answer["pregaps"] = {0, 150, 0};
  answer["drive"] = {{"vendor", "PLEXTOR"}, {"model", "DVDR PX-716A"}, {"image", false}};
  return answer;
}

TEST(DiscFacts, TheAccurateRipIdsCtdbTocCodesPregapsAndDriveAreRead) {
  const DiscFactsReading read = ReadDiscFacts(WithExtras().dump());
  ASSERT_EQ(read.error, "");
  ASSERT_TRUE(read.facts);
  const DiscFacts& facts = *read.facts;
  EXPECT_EQ(facts.accurateRip.id1, "0000f21c");
  EXPECT_EQ(facts.accurateRip.id2, "00027ef8");
  EXPECT_EQ(facts.accurateRip.freedb, "05021002");
  EXPECT_EQ(facts.accurateRip.tracks, 2);
  EXPECT_EQ(facts.accurateRip.path, "c/1/2/dBAR-002-0000f21c-00027ef8-05021002.bin");
  EXPECT_EQ(facts.ctdbToc, "0:225:-375:675");
  EXPECT_EQ(facts.mcn, "0123456789012");
  EXPECT_EQ(facts.isrc, (std::vector<std::string>{"USXXX0000001", "", ""}));
  EXPECT_EQ(facts.pregaps, (std::vector<long>{0, 150, 0}));
  EXPECT_EQ(facts.driveVendor, "PLEXTOR");
  EXPECT_EQ(facts.driveModel, "DVDR PX-716A");
  EXPECT_FALSE(facts.driveIsImage);
}

TEST(DiscFacts, AnAnswerWithoutTheNewerFieldsLeavesThemEmpty) {
  const DiscFactsReading read = ReadDiscFacts(kAnswer);
  ASSERT_TRUE(read.facts) << read.error;
  EXPECT_EQ(read.facts->accurateRip.path, "");
  EXPECT_EQ(read.facts->accurateRip.tracks, 0);
  EXPECT_EQ(read.facts->ctdbToc, "");
  EXPECT_TRUE(read.facts->isrc.empty());
  EXPECT_TRUE(read.facts->pregaps.empty());
  EXPECT_EQ(read.facts->driveVendor, "");
}

// The path is checked against the IDs because it names a file in the cache
// and a URL: a path of its own ("../..") would go wherever it says.
TEST(DiscFacts, NewerFieldsOutOfShapeAreRefused) {
  const auto with = [](const char* key, json value) {
    json changed = WithExtras();
    changed[key] = std::move(value);
    return changed.dump();
  };
  const auto withId = [](const char* key, json value) {
    json changed = WithExtras();
    changed["accuraterip"][key] = std::move(value);
    return changed.dump();
  };
  const auto withoutId = [](const char* key) {
    json changed = WithExtras();
    changed["accuraterip"].erase(key);
    return changed.dump();
  };
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"accuraterip a list", with("accuraterip", json::array())},
      {"no id1", withoutId("id1")},
      {"no path", withoutId("path")},
      {"no track count", withoutId("tracks")},
      {"id1 in capitals", withId("id1", "0000F21C")},
      {"id2 too short", withId("id2", "0027ef8")},
      {"freedb not hex", withId("freedb", "0502100g")},
      {"id1 a number", withId("id1", 61980)},
      {"a path that climbs", withId("path", "../../../etc/dBAR-002-0000f21c-00027ef8-05021002.bin")},
      {"a path of other IDs", withId("path", "c/1/2/dBAR-002-0000f21c-00027ef8-05021003.bin")},
      {"a path with the digits in order", withId("path", "2/1/c/dBAR-002-0000f21c-00027ef8-05021002.bin")},
      {"a track count not the disc's", withId("tracks", 3)},
      {"ctdb a number", with("ctdb", 0)},
      {"ctdb too few starts", with("ctdb", "0:225:675")},
      {"ctdb with a letter", with("ctdb", "0:22a:-375:675")},
      {"ctdb with an empty start", with("ctdb", "0::-375:675")},
      {"ctdb ending in a colon", with("ctdb", "0:225:-375:675:")},
      {"mcn too short", with("mcn", "012345678901")},
      {"mcn with a letter", with("mcn", "012345678901a")},
      {"isrc not a list", with("isrc", "USXXX0000001")},
      {"too few isrc", with("isrc", {"", ""})},
      {"an isrc too long", with("isrc", {"USXXX00000012", "", ""})},
      {"an isrc in lower case", with("isrc", {"usxxx0000001", "", ""})},
      {"an isrc with a slash", with("isrc", {"USXXX/000001", "", ""})},
      {"an isrc a number", with("isrc", {1, "", ""})},
      {"too many pregaps", with("pregaps", {0, 150, 0, 0})},
      {"a negative pregap", with("pregaps", {0, -150, 0})},
      {"a pregap as text", with("pregaps", {0, "150", 0})},
      {"drive a string", with("drive", "PLEXTOR")},
      {"drive without a model", with("drive", {{"vendor", "PLEXTOR"}, {"image", false}})},
      {"drive image as a number", with("drive", {{"vendor", ""}, {"model", ""}, {"image", 1}})},
  };
  for (const auto& c : cases) {
    const DiscFactsReading read = ReadDiscFacts(c.text);
    EXPECT_FALSE(read.facts) << c.what;
    EXPECT_NE(read.error, "") << c.what;
    EXPECT_EQ(read.error.find('\n'), std::string::npos) << c.what << ": " << read.error;
  }
}

// Whipper's own tests name the paths of its two recorded answers.
TEST(DiscFacts, TheAccurateRipPathIsMadeAsTheDatabaseNamesIt) {
  EXPECT_EQ(AccurateRipPath({"0000f21c", "00027ef8", "05021002", "", 2}),
            "c/1/2/dBAR-002-0000f21c-00027ef8-05021002.bin");
  EXPECT_EQ(AccurateRipPath({"0010e284", "009228a3", "9809ff0b", "", 11}),
            "4/8/2/dBAR-011-0010e284-009228a3-9809ff0b.bin");
}

TEST(DiscFacts, AnAnswerCutShortAnywhereIsRefused) {
  const std::string whole = kAnswer;
  for (std::size_t length = 0; length < whole.size(); ++length) {
    // The rest of the answer still lies in memory behind the view, so a reader that ran past the
    // given length would find whole JSON and give facts. The shortest cut is empty, the longest
    // lacks just the closing brace.
    const DiscFactsReading read = ReadDiscFacts(std::string_view(whole).substr(0, length));
    EXPECT_FALSE(read.facts) << "cut at " << length;
    EXPECT_NE(read.error, "") << "cut at " << length;
  }
}

}  // namespace
}  // namespace tonvik
