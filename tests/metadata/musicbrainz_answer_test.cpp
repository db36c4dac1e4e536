// MusicBrainz's answers for a disc, as recorded from the service's
// published JSON format: by disc ID with two releases (one of them a
// two-disc set whose second disc matches), by table of contents, a CD stub,
// and bodies that are no answer at all.
#include <gtest/gtest.h>

#include <string>

#include "metadata/musicbrainz_answer.h"
#include "tests/temp_dir.h"

namespace tonvik {
namespace {

// Passed with each call below. The body with wrong types spells the same ID out again, so the two
// have to change together.
constexpr const char* kDiscId = "xUp1F2NkfP8s8jaeFn_Av3jNEI4-";

std::string answer(const std::string& name) { return test::ReadFile(std::string(ANSWERS_DIR) + "/" + name); }

// Puts all tracks in one string, "title / artist" with " | " between them, so a single comparison
// checks count, order, titles and artists. After the first track the string holds at least " / ",
// so the separator is right even for a track without names.
std::string titles(const ReleaseMatch& release) {
  std::string all;
  for (const TrackNames& track : release.tracks) all += (all.empty() ? "" : " | ") + track.title + " / " + track.artist;
  return all;
}

TEST(MusicBrainzAnswer, ADiscIdAnswerGivesEachReleaseWithItsMatchingMedium) {
  const MusicBrainzAnswer read = ReadMusicBrainzDiscAnswer(answer("discid-two-releases.json"), kDiscId, 3);
  ASSERT_EQ(read.error, "");
  EXPECT_FALSE(read.stub);
  // An ASSERT, not an EXPECT: the references below index the list, and with fewer than two
  // releases they would read past its end.
  ASSERT_EQ(read.releases.size(), 2u);

  const ReleaseMatch& first = read.releases[0];
  EXPECT_EQ(first.releaseId, "b1f0a2c4-0000-4000-8000-000000000001");
  EXPECT_EQ(first.title, "Tones for Testing");
  EXPECT_EQ(first.artist, "Anna Tonvik & The Sines");
  EXPECT_EQ(first.artistId, "a0000000-0000-4000-8000-0000000000a1");
  EXPECT_EQ(first.year, "1998");
  EXPECT_EQ(first.country, "GB");
  EXPECT_EQ(first.label, "Square Wave");
  EXPECT_EQ(first.format, "CD");
  EXPECT_EQ(first.discCount, 1);
  EXPECT_EQ(first.discNumber, 1);
  // A track's own credit wins; a null title falls back to the recording's.
  EXPECT_EQ(titles(first), "Opening / Anna Tonvik & The Sines | Café ♫ / Björk Guest | Closing / Anna Tonvik & The Sines");
  // The list counts from zero, so index 1 is the disc's second track, the one with a guest.
  EXPECT_EQ(first.tracks[1].recordingId, "r0000000-0000-4000-8000-000000000012");
  EXPECT_EQ(first.tracks[1].releaseTrackId, "t0000000-0000-4000-8000-000000000012");

  // The second release holds the disc as its second medium of two.
  const ReleaseMatch& deluxe = read.releases[1];
  EXPECT_EQ(deluxe.discCount, 2);
  EXPECT_EQ(deluxe.discNumber, 2);
  EXPECT_EQ(deluxe.format, "Enhanced CD");
  EXPECT_EQ(deluxe.year, "2004");
  EXPECT_EQ(deluxe.label, "");
  EXPECT_EQ(titles(deluxe), "Opening (live) / Anna Tonvik | Café ♫ (live) / Anna Tonvik | Closing (live) / Anna Tonvik");
}

TEST(MusicBrainzAnswer, ATableOfContentsAnswerTakesTheMediumWithTheDiscsTrackCount) {
  // The last argument is the disc's track count. It leaves out the release of four tracks, so one
  // release remains.
  const MusicBrainzAnswer read = ReadMusicBrainzDiscAnswer(answer("toc-one-release.json"), kDiscId, 3);
  ASSERT_EQ(read.error, "");
  ASSERT_EQ(read.releases.size(), 1u) << "the four-track release is not this disc";
  EXPECT_EQ(read.releases[0].title, "Found by Its Table");
  EXPECT_EQ(read.releases[0].year, "2011");
  EXPECT_EQ(titles(read.releases[0]), "One / Tabled | Two / Tabled | Three / Tabled");
}

TEST(MusicBrainzAnswer, ACdStubGivesOneEntryWithoutIds) {
  const MusicBrainzAnswer read = ReadMusicBrainzDiscAnswer(answer("cdstub.json"), kDiscId, 3);
  ASSERT_EQ(read.error, "");
  EXPECT_TRUE(read.stub);
  ASSERT_EQ(read.releases.size(), 1u);
  EXPECT_EQ(read.releases[0].releaseId, "");
  EXPECT_EQ(titles(read.releases[0]), "First / Someone | Second / Guest | Third / Someone");
}

TEST(MusicBrainzAnswer, BodiesThatAreNoAnswerSaySoAndGiveNothing) {
  // This body reads without an error in the first test, so its first half fails for the cut alone.
  const std::string whole = answer("discid-two-releases.json");
  // Two errors are told apart. Text that does not parse, and JSON whose top level is no object,
  // such as the array, both count as not JSON; an object without releases is readable but names
  // none.
  const struct {
    const char* what;
    std::string body;
    std::string error;
  } cases[] = {
      {"empty", "", "the answer is not JSON"},
      {"garbage", "<html>502 Bad Gateway</html>", "the answer is not JSON"},
      {"cut short", whole.substr(0, whole.size() / 2), "the answer is not JSON"},
      {"not UTF-8", "{\"releases\": [{\"title\": \"caf\xe9\"}]}", "the answer is not JSON"},
      {"not an object", "[1, 2, 3]", "the answer is not JSON"},
      {"the service's error", R"({"error": "Not Found", "help": "For usage, please see: https://musicbrainz.org"})",
       "the answer names no release"},
  };
  for (const auto& c : cases) {
    const MusicBrainzAnswer read = ReadMusicBrainzDiscAnswer(c.body, kDiscId, 3);
    EXPECT_EQ(read.error, c.error) << c.what;
    EXPECT_TRUE(read.releases.empty()) << c.what;
  }
}

// Fields of the wrong type read as absent; nothing throws.
TEST(MusicBrainzAnswer, FieldsOfTheWrongTypeReadAsAbsent) {
  // The first release keeps a list of media whose disc ID and track count are usable, so it is
  // still taken with its other fields empty. The entry whose media is a string, the number and the
  // null are passed over, which leaves one release of four entries.
  const std::string body = R"({"releases": [
    {"id": 7, "title": ["x"], "date": 1998, "artist-credit": "Anna", "label-info": {"label": 1},
     "media": [{"position": "1", "format": null, "track-count": 2, "discs": [{"id": "xUp1F2NkfP8s8jaeFn_Av3jNEI4-"}],
                "tracks": [{"title": 5, "recording": "r"}, "not a track"]}]},
    {"media": "none"}, 12, null]})";
  const MusicBrainzAnswer read = ReadMusicBrainzDiscAnswer(body, kDiscId, 2);
  ASSERT_EQ(read.error, "");
  ASSERT_EQ(read.releases.size(), 1u);
  const ReleaseMatch& release = read.releases[0];
  // The joined string is empty only if all six fields are, so one check covers them.
  EXPECT_EQ(release.releaseId + release.title + release.artist + release.year + release.label + release.format, "");
  // The string among the tracks still takes up a place, so both entries count.
  EXPECT_EQ(release.tracks.size(), 2u);
}

}  // namespace
}  // namespace tonvik
