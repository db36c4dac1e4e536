// The whole lookup of a disc, as the CD window starts it: the real grabber
// reads a generated disc image's IDs and CD-Text, then the cache, then the
// loopback replay of MusicBrainz, GnuDB and the Cover Art Archive. What it
// says reaches a UI queue that the test drains, as the window's thread would.
#include "metadata/disc_lookup.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "disc_images.h"
#include "metadata/disc_cache.h"
#include "tests/metadata/http_replay.h"
#include "tests/metadata/online_fixture.h"
#include "tests/metadata/tones_answers.h"
#include "tests/run_fakes.h"
#include "tests/temp_dir.h"
#include "tests/wait_until.h"

namespace tonvik {
namespace {

namespace fs = std::filesystem;
using test::HttpReplay;
using test::ReadFile;
using test::Reply;
using test::TempDir;
using test::WriteFile;

using test::AnswerAboutTones;
using test::kGnuDbPath;
using test::kOneRelease;
using test::kTocPath;
using test::kTonesDiscId;
using test::kTonesFreedbId;
using test::Replaced;
const std::string kDiscIdPath = test::kTonesDiscIdPath;
const std::string kCoverPath = test::kOneReleaseCoverPath;

// Keeps what the lookup says for the tests to look at. The calls come from the jobs that
// ui.runNext() runs on the test's own thread, so the fields need no lock and change only while the
// queue is being run.
class Listener : public DiscLookupListener {
public:
  void lookupFacts(const DiscFacts& facts) override { this->facts = facts; }
  void lookupFound(const LookupFound& found) override { this->found = found; }
  void lookupOffers(const std::vector<ReleaseMatch>& releases) override { offers = releases; }
  void lookupStatus(const std::string& line) override { statuses.push_back(line); }

  // The lookup is over once it says something that is not "...ing...".
  bool settled() const {
    // The size is checked first because size() - 3 on a shorter text would wrap round to a huge
    // position and substr() would throw. "Fetching..." counts as still busy, "Names from GnuDB" as
    // settled, and no status at all as not yet settled.
    return !statuses.empty() && (statuses.back().size() < 3 || statuses.back().substr(statuses.back().size() - 3) != "...");
  }
  std::string lastStatus() const { return statuses.empty() ? std::string() : statuses.back(); }

  // Not cleared by lookUp(), unlike found and offers: after a second lookup this may still be what
  // the first one reported.
  std::optional<DiscFacts> facts;
  std::optional<LookupFound> found;
  std::vector<ReleaseMatch> offers;
  std::vector<std::string> statuses;
};

// Gives each test a directory, a queue and a listener of its own. The tests create their
// DiscLookup as a local, so it is gone before the queue and the listener it was handed.
class DiscLookupTest : public ::testing::Test {
protected:
  DiscLookupTest() {
    fixtures::writeImage(fixtures::tonesImage(), dir.path());
    fixtures::writeImage(fixtures::mixedImage(), dir.path());
  }

  // All three services share one server, where the request target tells them apart. The default
  // image is opened as tones.cue in the test's directory. Lookups within a test share one cache
  // directory, which lets a second one find the first one's names.
  DiscLookupSettings settingsFor(const std::string& server, const std::string& image = "tones") const {
    DiscLookupSettings settings;
    settings.leechProgram = LEECH_BINARY;
    settings.drive = dir.path() + image + ".cue";
    settings.musicBrainzServer = server;
    settings.gnuDbServer = server;
    settings.coverArtServer = server;
    settings.contact = "tests@example.org";
    settings.cacheDir = dir.path() + "cache/";
    return settings;
  }

  // Runs what the lookup posts until it has settled; false if it never does.
  bool lookUp(DiscLookup& lookup, const DiscLookupSettings& settings) {
    // The last word of an earlier lookup would make settled() true at once, so it has to go before
    // the start; found and offers go too, or old results could pass for new ones.
    listener.statuses.clear();
    listener.found.reset();
    listener.offers.clear();
    lookup.start(settings);
    return untilSettled();
  }
  // Stops at the first settled status and leaves later posts in the queue. Tests read found and
  // offers right after this, so the lookup must deliver them no later than its closing status. A
  // false from runNext() ends the loop too.
  bool untilSettled() {
    while (!listener.settled())
      if (!ui.runNext()) return false;
    return true;
  }

  void serveOneRelease(HttpReplay& replay) {
    replay.answer(kDiscIdPath, {test::Answer(AnswerAboutTones("discid-one-release.json"))});
    replay.answer(kCoverPath, {test::Answer(test::RecordedAnswer("front-500.jpg"), "image/jpeg")});
  }

  TempDir dir;
  test::QueuedUiThread ui;
  Listener listener;
};

TEST_F(DiscLookupTest, OneReleaseNamesTheDiscWithItsCoverAndASecondLookupNeedsNoNetwork) {
  std::string cover;
  {
    // The inner block destroys the lookup first and then the server, in reverse order of creation,
    // so the second half of the test has no server left to ask.
    HttpReplay replay;
    serveOneRelease(replay);
    DiscLookup lookup(ui, listener);
    ASSERT_TRUE(lookUp(lookup, settingsFor(replay.url()))) << listener.lastStatus();
    ASSERT_TRUE(listener.facts);
    EXPECT_EQ(listener.facts->musicBrainzDiscId, kTonesDiscId);
    EXPECT_EQ(listener.facts->freedbDiscId, kTonesFreedbId);
    ASSERT_TRUE(listener.found) << listener.lastStatus();
    const DiscMetadata& names = listener.found->metadata;
    EXPECT_EQ(listener.found->source, "MusicBrainz");
    EXPECT_EQ(names.albumArtist, "Solo Sine");
    EXPECT_EQ(names.albumTitle, "Only One Pressing");
    EXPECT_EQ(names.releaseId, kOneRelease);
    EXPECT_EQ(names.tracks.at(3).title, "Together");
    EXPECT_EQ(names.tracks.at(1).recordingId, "r0000000-0000-4000-8000-000000000051");
    EXPECT_EQ(listener.lastStatus(), "Names from MusicBrainz: Solo Sine - Only One Pressing");
    cover = listener.found->coverFile;
    ASSERT_FALSE(cover.empty());
    EXPECT_EQ(ReadFile(cover), test::RecordedAnswer("front-500.jpg"));
    for (const test::RecordedRequest& request : replay.requests())
      EXPECT_EQ(request.userAgent, "Tonvik/" TONVIK_VERSION " ( tests@example.org )") << request.path;
  }
  // The server is gone: the cache knows the disc, and its cover.
  DiscLookup again(ui, listener);
  // Nothing listens on this port and the DiscLookup is a new one, so the release's names can come
  // only from the files in cacheDir.
  ASSERT_TRUE(lookUp(again, settingsFor("http://127.0.0.1:" + std::to_string(test::UnusedPort()))));
  ASSERT_TRUE(listener.found);
  EXPECT_EQ(listener.found->metadata.albumTitle, "Only One Pressing");
  EXPECT_EQ(listener.found->metadata.tracks.at(3).title, "Together");
  EXPECT_EQ(listener.found->coverFile, cover);
  EXPECT_EQ(listener.lastStatus(), "Names from the cache (found on MusicBrainz)");
}

TEST_F(DiscLookupTest, SeveralReleasesAreOfferedAndTheChoiceIsRemembered) {
  HttpReplay replay;
  replay.answer(kDiscIdPath, {test::Answer(AnswerAboutTones("discid-two-releases.json"))});
  DiscLookup lookup(ui, listener);
  ASSERT_TRUE(lookUp(lookup, settingsFor(replay.url())));
  ASSERT_EQ(listener.offers.size(), 2u) << listener.lastStatus();
  EXPECT_EQ(listener.lastStatus(), "MusicBrainz knows this disc on 2 releases: choose one");

  const ReleaseMatch chosen = listener.offers[1];
  // The offer's "choose one" already counts as settled. This busy word makes untilSettled() run
  // the queue until the choice has been dealt with; without it the wait would return at once.
  listener.statuses.push_back("Fetching...");
  lookup.choose(chosen);
  ASSERT_TRUE(untilSettled());
  ASSERT_TRUE(listener.found);
  EXPECT_EQ(listener.found->metadata.releaseId, chosen.releaseId);
  EXPECT_EQ(listener.found->metadata.albumTitle, chosen.title);

  const std::size_t asked = replay.requests().size();
  listener.offers.clear();
  ASSERT_TRUE(lookUp(lookup, settingsFor(replay.url())));
  EXPECT_TRUE(listener.offers.empty()) << "asked again";
  ASSERT_TRUE(listener.found);
  EXPECT_EQ(listener.found->metadata.releaseId, chosen.releaseId);
  EXPECT_EQ(replay.requests().size(), asked) << "the cache answered";
}

// Chosen again, a release without a cover has none: not the one chosen
// before, neither now nor from the cache later.
TEST_F(DiscLookupTest, AReleaseChosenWithoutACoverKeepsNoEarlierCover) {
  HttpReplay replay;
  replay.answer(kDiscIdPath, {test::Answer(AnswerAboutTones("discid-two-releases.json"))});
  // Only the first of the two releases gets a cover here; the second one's has no scripted reply
  // and must count as no cover.
  replay.answer("/release/b1f0a2c4-0000-4000-8000-000000000001/front-500",
                {test::Answer(test::RecordedAnswer("front-500.jpg"), "image/jpeg")});
  DiscLookup lookup(ui, listener);
  ASSERT_TRUE(lookUp(lookup, settingsFor(replay.url())));
  ASSERT_EQ(listener.offers.size(), 2u);
  const std::vector<ReleaseMatch> offers = listener.offers;
  // First the release with a cover, then the one without: at pick 0 coverFile must be set, at pick
  // 1 empty. found is not reset in between, so a second choice that failed to replace it would
  // show the first one's cover.
  for (const std::size_t pick : {0u, 1u}) {
    listener.statuses.push_back("Fetching...");
    lookup.choose(offers[pick]);
    ASSERT_TRUE(untilSettled());
    ASSERT_TRUE(listener.found);
    EXPECT_EQ(listener.found->coverFile.empty(), pick == 1) << pick;
  }
  // A fresh DiscCache looks at the files themselves. The cover is filed under the disc, not the
  // release, so the first choice's picture would turn up here had the second choice not removed
  // it.
  EXPECT_EQ(DiscCache(dir.path() + "cache/").coverPath(kTonesDiscId), "");
}

struct SourceCase {
  const char* name;
  // Replies for each target, given out in order: with a busy reply and then an answer, the first
  // request gets the one and the retry the other.
  std::vector<std::pair<std::string, std::vector<Reply>>> answers;
  const char* source;      // of what is found at the end
  const char* albumTitle;  // "" when nothing is found
  const char* statusHolds;
};

// GoogleTest finds this through the namespace of its argument and prints the row's name; otherwise
// a failure would show the struct as raw bytes.
void PrintTo(const SourceCase& c, std::ostream* out) { *out << c.name; }

class DiscLookupSources : public DiscLookupTest, public ::testing::WithParamInterface<SourceCase> {};

// Each failure is one line, and the disc's CD-Text still names it.
TEST_P(DiscLookupSources, EachSourceFillsWhatTheOnesBeforeLeft) {
  const SourceCase& c = GetParam();
  HttpReplay replay;
  for (const auto& [target, replies] : c.answers) replay.answer(target, replies);
  DiscLookup lookup(ui, listener);
  ASSERT_TRUE(lookUp(lookup, settingsFor(replay.url()))) << listener.lastStatus();
  ASSERT_TRUE(listener.found) << listener.lastStatus();
  EXPECT_EQ(listener.found->source, c.source);
  EXPECT_EQ(listener.found->metadata.albumTitle, c.albumTitle);
  EXPECT_NE(listener.lastStatus().find(c.statusHolds), std::string::npos) << listener.lastStatus();
  EXPECT_EQ(listener.lastStatus().find('\n'), std::string::npos);
  // CD-Text fills what the service left: the tones image's track 2 has an artist of its own.
  if (std::string(c.source) != "CD-Text") {
    EXPECT_FALSE(listener.found->metadata.tracks.at(1).title.empty());
  }
}

// The recorded answer is about another disc. With the ID 1402ae03 exchanged for the tones image's
// own, it fits the disc that is asked about; the exact query answer in the table below is changed
// the same way.
std::string gnuDbRead() {
  return Replaced(test::RecordedAnswer("gnudb-read-rock.txt"), "1402ae03", kTonesFreedbId);
}

// A 404 for the disc ID leads to a search by table of contents, and an empty list there to GnuDB.
// GnuDB is asked twice at one target, first the query and then the read, so its two replies must
// stand in that order. A broken answer from MusicBrainz, be it garbage, bad UTF-8, cut short or 50
// MiB long (50u << 20 is 52,428,800 bytes), leads on to GnuDB as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, DiscLookupSources,
    ::testing::Values(
        SourceCase{"DiscIdUnknownButFoundByTableOfContents",
                   {{kDiscIdPath, {test::Status(404, R"({"error": "Not found"})")}},
                    {kTocPath, {test::Answer(AnswerAboutTones("toc-one-release.json"))}}},
                   "MusicBrainz",
                   "Found by Its Table",
                   "Names from MusicBrainz"},
        SourceCase{"BusyThenAnswering",
                   {{kDiscIdPath, {test::Busy(503, 0), test::Answer(AnswerAboutTones("discid-one-release.json"))}}},
                   "MusicBrainz",
                   "Only One Pressing",
                   "Names from MusicBrainz"},
        SourceCase{"ACdStub",
                   {{kDiscIdPath, {test::Status(404, R"({"error": "Not found"})")}},
                    {kTocPath, {test::Answer(AnswerAboutTones("cdstub.json"))}}},
                   "MusicBrainz",
                   "Home Recording",
                   "a CD stub"},
        SourceCase{"MusicBrainzEmptyGnuDbFound",
                   {{kDiscIdPath, {test::Status(404, R"({"error": "Not found"})")}},
                    {kTocPath, {test::Answer(R"({"releases": []})")}},
                    {kGnuDbPath,
                     {test::Answer(Replaced(test::RecordedAnswer("gnudb-query-exact.txt"), "1402ae03",
                                            kTonesFreedbId),
                                   "text/plain"),
                      test::Answer(gnuDbRead(), "text/plain")}}},
                   "GnuDB",
                   "Tones for Testing",
                   "Names from GnuDB"},
        SourceCase{"NobodyKnowsIt",
                   {{kDiscIdPath, {test::Status(404, R"({"error": "Not found"})")}},
                    {kTocPath, {test::Answer(R"({"releases": []})")}},
                    {kGnuDbPath, {test::Answer(test::RecordedAnswer("gnudb-query-none.txt"), "text/plain")}}},
                   "CD-Text",
                   "Fixture Album",
                   "MusicBrainz and GnuDB do not know this disc: names from CD-Text"},
        SourceCase{"GarbageFromBoth",
                   {{kDiscIdPath, {test::Answer("<html>not json</html>")}},
                    {kGnuDbPath, {test::Answer("\x01\x02 garbage", "text/plain")}}},
                   "CD-Text",
                   "Fixture Album",
                   "names from CD-Text"},
        SourceCase{"TextThatIsNotUtf8",
                   {{kDiscIdPath, {test::Answer("{\"releases\": [{\"title\": \"\xff\xfe\"}]}")}},
                    {kGnuDbPath, {test::Answer(test::RecordedAnswer("gnudb-query-none.txt"), "text/plain")}}},
                   "CD-Text",
                   "Fixture Album",
                   "names from CD-Text"},
        SourceCase{"CutShort",
                   {{kDiscIdPath, {test::Misbehaving(Reply::Kind::CutShort, AnswerAboutTones("discid-one-release.json"))}},
                    {kGnuDbPath, {test::Answer(test::RecordedAnswer("gnudb-query-none.txt"), "text/plain")}}},
                   "CD-Text",
                   "Fixture Album",
                   "cut short"},
        SourceCase{"FiftyMegabytes",
                   {{kDiscIdPath, {test::Misbehaving(Reply::Kind::EndlessChunked, "", 50u << 20)}},
                    {kGnuDbPath, {test::Answer(test::RecordedAnswer("gnudb-query-none.txt"), "text/plain")}}},
                   "CD-Text",
                   "Fixture Album",
                   "sent more than"}));

TEST_F(DiscLookupTest, RefusedConnectionsLeaveTheCdTextAndOneLine) {
  DiscLookup lookup(ui, listener);
  ASSERT_TRUE(lookUp(lookup, settingsFor("http://127.0.0.1:" + std::to_string(test::UnusedPort()))));
  ASSERT_TRUE(listener.found);
  EXPECT_EQ(listener.found->metadata.albumTitle, "Fixture Album");
  EXPECT_NE(listener.lastStatus().find("MusicBrainz: connection refused"), std::string::npos) << listener.lastStatus();
  EXPECT_NE(listener.lastStatus().find("GnuDB: connection refused"), std::string::npos) << listener.lastStatus();
  // If it were kept, this entry would answer later lookups, and the services would not be asked
  // again once they are back.
  EXPECT_FALSE(fs::exists(dir.path() + "cache/" + kTonesDiscId + ".json")) << "CD-Text alone is not kept";
}

TEST_F(DiscLookupTest, ADiscWithoutCdTextThatNobodyKnowsHasNoNames) {
  HttpReplay replay;
  DiscLookup lookup(ui, listener);
  ASSERT_TRUE(lookUp(lookup, settingsFor(replay.url(), "mixed")));
  EXPECT_FALSE(listener.found);
  EXPECT_NE(listener.lastStatus().find(": no names"), std::string::npos) << listener.lastStatus();
}

TEST_F(DiscLookupTest, OfflineAsksNobody) {
  HttpReplay replay;
  // The replies are there although none is wanted: a lookup that went online would succeed and
  // show up in requests() instead of failing unnoticed.
  serveOneRelease(replay);
  DiscLookupSettings settings = settingsFor(replay.url());
  settings.online = false;
  DiscLookup lookup(ui, listener);
  ASSERT_TRUE(lookUp(lookup, settings));
  EXPECT_EQ(listener.lastStatus(), "Online lookup is off: names from CD-Text");
  ASSERT_TRUE(listener.found);
  EXPECT_EQ(listener.found->metadata.tracks.at(2).artist, "Guest Singer");
  EXPECT_TRUE(replay.requests().empty());
}

TEST_F(DiscLookupTest, AMissingOrCorruptCoverLeavesTheNames) {
  // The second reply claims the type of a picture but its bytes are none, so the content has to be
  // checked and not just the header.
  for (const Reply& cover : {test::Status(404), test::Answer("this is no JPEG", "image/jpeg")}) {
    HttpReplay replay;
    replay.answer(kDiscIdPath, {test::Answer(AnswerAboutTones("discid-one-release.json"))});
    replay.answer(kCoverPath, {cover});
    // Without this the second round would find the first one's names in the cache and not ask for
    // a cover at all.
    fs::remove_all(dir.path() + "cache");
    DiscLookup lookup(ui, listener);
    ASSERT_TRUE(lookUp(lookup, settingsFor(replay.url())));
    ASSERT_TRUE(listener.found);
    EXPECT_EQ(listener.found->metadata.albumTitle, "Only One Pressing");
    EXPECT_EQ(listener.found->coverFile, "");
    EXPECT_EQ(listener.lastStatus(), "Names from MusicBrainz: Solo Sine - Only One Pressing");
  }
}

TEST_F(DiscLookupTest, ADamagedCacheEntryIsLookedUpAgainAndAnUnwritableCacheCostsNothingElse) {
  HttpReplay replay;
  serveOneRelease(replay);
  fs::create_directories(dir.path() + "cache");
  // Cut off in the middle of the word true, as a write that broke off would leave it. The file is
  // named after the disc ID, which is how the cache finds it.
  WriteFile(dir.path() + "cache/" + kTonesDiscId + ".json", "{\"version\": 1, \"names\": [tru");
  DiscLookup lookup(ui, listener);
  ASSERT_TRUE(lookUp(lookup, settingsFor(replay.url())));
  ASSERT_TRUE(listener.found);
  EXPECT_EQ(listener.found->source, "MusicBrainz");
  EXPECT_TRUE(DiscCache(dir.path() + "cache/").load(kTonesDiscId).entry) << "the entry is whole again";

  // A cache that cannot be written to: the names come as before.
  fs::remove_all(dir.path() + "cache");
  // With a plain file in its place the directory cannot be created, and that holds for root too,
  // whom permission bits would not stop.
  WriteFile(dir.path() + "cache", "a file where the directory would be");
  ASSERT_TRUE(lookUp(lookup, settingsFor(replay.url())));
  ASSERT_TRUE(listener.found);
  EXPECT_EQ(listener.found->metadata.albumTitle, "Only One Pressing");
}

TEST_F(DiscLookupTest, EditsAreKeptInTheCache) {
  HttpReplay replay;
  serveOneRelease(replay);
  DiscLookup lookup(ui, listener);
  ASSERT_TRUE(lookUp(lookup, settingsFor(replay.url())));
  ASSERT_TRUE(listener.found);
  DiscMetadata edited = listener.found->metadata;
  edited.tracks[2].title = "Still Alone (edited)";
  edited.genre = "Ambient";
  // The call names no disc: the edit goes to the one looked up last, and its cache entry is marked
  // as edited, which the closing status below shows.
  lookup.remember(edited);
  // A new lookup runs after the write on the one worker: it sees the edit.
  ASSERT_TRUE(lookUp(lookup, settingsFor(replay.url())));
  ASSERT_TRUE(listener.found);
  EXPECT_EQ(listener.found->metadata.tracks.at(2).title, "Still Alone (edited)");
  EXPECT_EQ(listener.found->metadata.genre, "Ambient");
  EXPECT_EQ(listener.lastStatus(), "Names from the cache, as edited");
}

// A stalled server holds the worker, never the caller: the start returns,
// the worker's word keeps reaching the UI queue, and a stop or the end of
// the lookup does not wait for the server.
TEST_F(DiscLookupTest, AStalledServerNeverHoldsTheUiThread) {
  HttpReplay replay;
  replay.answer(kDiscIdPath, {test::Misbehaving(Reply::Kind::Stall)});
  {
    DiscLookup lookup(ui, listener);
    lookup.start(settingsFor(replay.url()));
    while (listener.lastStatus() != "Looking the disc up on MusicBrainz...") ASSERT_TRUE(ui.runNext());
    // The status can come before the request has gone out. Waiting until the server has it makes
    // sure that stop() meets a lookup in mid-stall and not one that has yet to connect.
    EXPECT_TRUE(test::WaitUntil([&] { return !replay.requests().empty(); }));
    lookup.stop();
    // Restarted over the stall: the new lookup's word is all that comes.
    HttpReplay answering;
    serveOneRelease(answering);
    // Runs on the same DiscLookup right after stop(). The statuses have been cleared, so a late
    // word from the stopped lookup could end the wait early and fail the next check.
    ASSERT_TRUE(lookUp(lookup, settingsFor(answering.url())));
    EXPECT_EQ(listener.lastStatus(), "Names from MusicBrainz: Solo Sine - Only One Pressing");
  }
  // With a stall under way, the lookup's end returns too.
  fs::remove_all(dir.path() + "cache");
  {
    // The cache was emptied just before, because the lookup above stored this disc's names, and
    // with them there MusicBrainz would not be asked and nothing would stall. The block's end then
    // destroys the lookup while it waits.
    DiscLookup lookup(ui, listener);
    lookup.start(settingsFor(replay.url()));
    while (listener.lastStatus() != "Looking the disc up on MusicBrainz...") ASSERT_TRUE(ui.runNext());
  }
}

}  // namespace
}  // namespace tonvik
