// The MusicBrainz lookup against the loopback replay: by disc ID, then by
// table of contents when the ID is unknown; the answers recorded from the
// service's JSON format; every failure one line. And the chosen release
// turned into the disc's names and IDs.
#include <gtest/gtest.h>

#include <string>

#include "metadata/musicbrainz_lookup.h"
#include "tests/metadata/http_replay.h"
#include "tests/metadata/online_fixture.h"

namespace tonvik {
namespace {

using test::FakeClock;
using test::HttpReplay;
using test::Reply;

// Ends the query of both kinds of request. The tests compare the query as text, so the order of
// the parts and the plus signs count too.
constexpr const char* kIncludes = "inc=artist-credits+labels+recordings+release-groups&fmt=json";
const std::string kDiscIdPath = "/ws/2/discid/xUp1F2NkfP8s8jaeFn_Av3jNEI4-";
// The toc value is the first track, the track count, the lead-out and then each track's start,
// joined by plus signs. The numbers are those of RecordedDisc and must follow it if it changes.
const std::string kTocQuery = std::string("toc=1+3+51630+150+17400+33900&cdstubs=no&") + kIncludes;

// Gives each release as "title number/count", so the second disc of a set of two ends in "2/2" and
// one string shows both the order and the chosen medium.
std::string titles(const MusicBrainzLookup& lookup) {
  std::string all;
  for (const ReleaseMatch& release : lookup.releases)
    all += (all.empty() ? "" : " | ") + release.title + " " + std::to_string(release.discNumber) + "/" +
           std::to_string(release.discCount);
  return all;
}

TEST(MusicBrainzLookup, AsksByDiscIdThenByTableOfContents) {
  EXPECT_EQ(MusicBrainzTocParameter(test::RecordedDisc().toc), "1+3+51630+150+17400+33900");
  // An Enhanced CD: its data track is not asked about, and the audio ends
  // 11400 sectors before it.
  DiscTableOfContents enhanced = test::RecordedDisc().toc;
  // The offsets and the audio flags run in parallel, so the added fourth track needs an entry in
  // each. The toc is a copy, and later calls of RecordedDisc are not touched.
  enhanced.lastTrack = 4;
  enhanced.offsets.push_back(60000);
  enhanced.audio.push_back(false);
  enhanced.leadOut = 70000;
  // The data track starts at 60000, and 60000 - 11400 = 48600 takes the place of the lead-out
  // 70000. The count stays 3 and the offset 60000 is left out.
  EXPECT_EQ(MusicBrainzTocParameter(enhanced), "1+3+48600+150+17400+33900");
  // The base address is given once with a slash at its end and once without; both must give a
  // single slash before "ws".
  EXPECT_EQ(MusicBrainzDiscIdUrl("https://musicbrainz.org/", "abc-"),
            std::string("https://musicbrainz.org/ws/2/discid/abc-?") + kIncludes);
  // A "-" stands where the disc ID would be, so the service has only the table of contents to go
  // by.
  EXPECT_EQ(MusicBrainzTocUrl("https://musicbrainz.org", test::RecordedDisc().toc),
            "https://musicbrainz.org/ws/2/discid/-?" + kTocQuery);

  const struct {
    const char* what;
    std::vector<Reply> byId;
    std::vector<Reply> byToc;
    std::string titles;
    bool stub;
    // Tells that the second question was asked, not that it found something: it is true for the
    // disc unknown either way as well.
    bool byTableOfContents;
    // Counts the repeats too: two busy replies and the answer make 3, all of them by disc ID.
    std::size_t requests;
  } cases[] = {
      {"one release", {test::Answer(test::RecordedAnswer("discid-one-release.json"))}, {}, "Only One Pressing 1/1",
       false, false, 1},
      {"several, one the second disc of two",
       {test::Answer(test::RecordedAnswer("discid-two-releases.json"))},
       {},
       "Tones for Testing 1/1 | Tones for Testing (Deluxe) 2/2",
       false,
       false,
       1},
      {"a CD stub", {test::Answer(test::RecordedAnswer("cdstub.json"))}, {}, "Home Recording 1/1", true, false, 1},
      {"unknown ID, found by its table", {}, {test::Answer(test::RecordedAnswer("toc-one-release.json"))},
       "Found by Its Table 1/1", false, true, 2},
      {"unknown either way", {}, {}, "", false, true, 2},
      {"unknown ID, no release by its table",
       {},
       {test::Answer(R"({"release-count": 0, "release-offset": 0, "releases": []})")},
       "",
       false,
       true,
       2},
      {"busy, then the answer",
       {test::Busy(503, 0), test::Busy(503, 0), test::Answer(test::RecordedAnswer("discid-one-release.json"))},
       {},
       "Only One Pressing 1/1",
       false,
       false,
       3},
  };
  for (const auto& c : cases) {
    FakeClock clock;
    // The replay's thread calls the clock, so the clock is declared first and destroyed last.
    HttpReplay replay([&] { return clock.now(); });
    if (!c.byId.empty()) replay.answer(kDiscIdPath + "?" + kIncludes, c.byId);
    if (!c.byToc.empty()) replay.answer("/ws/2/discid/-?" + kTocQuery, c.byToc);
    // Each case has its own client and clock, so no wait owed from an earlier case shows up in the
    // times.
    ServiceClient service(test::TestRules("MusicBrainz"), clock);

    const MusicBrainzLookup lookup = LookUpMusicBrainz(service, replay.url(), test::RecordedDisc(), nullptr);
    EXPECT_EQ(lookup.error, "") << c.what;
    EXPECT_EQ(titles(lookup), c.titles) << c.what;
    EXPECT_EQ(lookup.stub, c.stub) << c.what;
    EXPECT_EQ(lookup.byTableOfContents, c.byTableOfContents) << c.what;
    const auto requests = replay.requests();
    // Has to hold before requests[0] and requests[1] are read below.
    ASSERT_EQ(requests.size(), c.requests) << c.what;
    EXPECT_EQ(requests[0].path, kDiscIdPath) << c.what;
    EXPECT_EQ(requests[0].query, kIncludes) << c.what;
    if (c.byTableOfContents) {
      EXPECT_EQ(requests[1].path, "/ws/2/discid/-") << c.what;
      EXPECT_EQ(requests[1].query, kTocQuery) << c.what;
    }
    // The fake clock moves only when the client waits, so these gaps are the client's own pacing
    // and the test does not spend the seconds itself.
    for (std::size_t i = 1; i < requests.size(); ++i)
      EXPECT_GE(requests[i].time - requests[i - 1].time, std::chrono::seconds(1)) << c.what;
  }
}

// Whatever goes wrong, the lookup ends with one line and no releases.
TEST(MusicBrainzLookup, EachFailureIsOneLine) {
  const std::string answer = test::RecordedAnswer("discid-two-releases.json");
  const struct {
    const char* what;
    Reply reply;
    std::string error;
  } cases[] = {
      {"busy for good", test::Busy(503, 1), "MusicBrainz is busy: answered 503 4 times"},
      {"a server error", test::Status(500, "<html>oops</html>"), "MusicBrainz answered 500"},
      {"garbage", test::Answer("<html><body>Bad Gateway</body></html>", "text/html"),
       "MusicBrainz: the answer is not JSON"},
      {"cut short", test::Misbehaving(Reply::Kind::CutShort, answer), "MusicBrainz: the answer was cut short"},
      {"50 MB", test::Misbehaving(Reply::Kind::EndlessChunked, "", 50u << 20), "MusicBrainz: sent more than 4 MB"},
      {"not UTF-8", test::Answer("{\"releases\": [{\"title\": \"Caf\xe9\", \"media\": []}]}"),
       "MusicBrainz: the answer is not JSON"},
      {"stalled", test::Misbehaving(Reply::Kind::Stall), "MusicBrainz: timed out after "},
  };
  for (const auto& c : cases) {
    FakeClock clock;
    HttpReplay replay([&] { return clock.now(); });
    // One reply is enough for the service that stays busy: the replay gives it again for each of
    // the four requests, the first and three repeats.
    replay.answer(kDiscIdPath, {c.reply});
    ServiceClient service(test::TestRules("MusicBrainz", test::StallLimits()), clock);
    const MusicBrainzLookup lookup = LookUpMusicBrainz(service, replay.url(), test::RecordedDisc(), nullptr);
    // Compares the start only, since the line for a stalled server goes on with a time that is not
    // fixed here.
    EXPECT_TRUE(lookup.error.starts_with(c.error)) << c.what << ": " << lookup.error;
    EXPECT_EQ(lookup.error.find('\n'), std::string::npos) << c.what;
    // Also holds for the answer cut short: releases that had already arrived are not handed out.
    EXPECT_TRUE(lookup.releases.empty()) << c.what;
  }

  // A refused connection needs a port where nobody listens, so this case runs without a replay and
  // stands outside the table.
  FakeClock clock;
  ServiceClient service(test::TestRules("MusicBrainz"), clock);
  const MusicBrainzLookup refused = LookUpMusicBrainz(
      service, "http://127.0.0.1:" + std::to_string(test::UnusedPort()), test::RecordedDisc(), nullptr);
  EXPECT_EQ(refused.error, "MusicBrainz: connection refused");
}

TEST(MusicBrainzLookup, AChosenReleaseGivesTheDiscsNamesAndIds) {
  const MusicBrainzAnswer answer =
      ReadMusicBrainzDiscAnswer(test::RecordedAnswer("discid-two-releases.json"), "xUp1F2NkfP8s8jaeFn_Av3jNEI4-", 3);
  ASSERT_EQ(answer.releases.size(), 2u);
  DiscTableOfContents toc = test::RecordedDisc().toc;

  const DiscMetadata first = DiscMetadataFromRelease(answer.releases[0], toc);
  EXPECT_EQ(first.albumArtist, "Anna Tonvik & The Sines");
  EXPECT_EQ(first.albumTitle, "Tones for Testing");
  EXPECT_EQ(first.year, "1998");
  EXPECT_EQ(first.releaseId, "b1f0a2c4-0000-4000-8000-000000000001");
  EXPECT_EQ(first.albumArtistId, "a0000000-0000-4000-8000-0000000000a1");
  EXPECT_EQ(first.discNumber, 1);
  EXPECT_EQ(first.discCount, 1);
  ASSERT_EQ(first.tracks.size(), 3u);
  // The artist is empty because the track is credited to the album artist, while the artist's ID
  // is still filled in. The guest's track below has both a name and an ID of its own.
  const TrackMetadata opening{"Opening", "", "r0000000-0000-4000-8000-000000000011",
                              "t0000000-0000-4000-8000-000000000011", "a0000000-0000-4000-8000-0000000000a1"};
  EXPECT_EQ(first.tracks.at(1), opening);
  // A guest's track keeps its own artist and ID.
  const TrackMetadata guest{"Café ♫", "Björk Guest", "r0000000-0000-4000-8000-000000000012",
                            "t0000000-0000-4000-8000-000000000012", "a0000000-0000-4000-8000-0000000000a3"};
  EXPECT_EQ(first.tracks.at(2), guest);

  // A disc whose first track is 5 numbers the release's tracks from there.
  toc.firstTrack = 5;
  // The three tracks of the release get the numbers 5, 6 and 7: the first in the list becomes 5
  // and the third, "Closing (live)", becomes 7.
  toc.lastTrack = 7;
  const DiscMetadata deluxe = DiscMetadataFromRelease(answer.releases[1], toc);
  EXPECT_EQ(deluxe.discNumber, 2);
  EXPECT_EQ(deluxe.discCount, 2);
  EXPECT_EQ(deluxe.year, "2004");
  ASSERT_EQ(deluxe.tracks.size(), 3u);
  // The tracks are ordered by number, so the first entry being 5 shows that none was left at 1.
  EXPECT_EQ(deluxe.tracks.begin()->first, 5);
  EXPECT_EQ(deluxe.tracks.at(7).title, "Closing (live)");

  // A CD stub has names only.
  const MusicBrainzAnswer stub = ReadMusicBrainzDiscAnswer(test::RecordedAnswer("cdstub.json"), "", 3);
  // Uses at() because no ASSERT on the size comes first: an empty list throws here instead of
  // being read past its end.
  const DiscMetadata stubDisc = DiscMetadataFromRelease(stub.releases.at(0), test::RecordedDisc().toc);
  EXPECT_EQ(stubDisc.releaseId, "");
  EXPECT_EQ(stubDisc.tracks.at(2).artist, "Guest");
  // The third track's artist is left empty like the opening's above, although the stub's answer
  // itself reads "Someone" for it.
  EXPECT_EQ(stubDisc.tracks.at(3).artist, "");
}

}  // namespace
}  // namespace tonvik
