// The fetch of a disc's AccurateRip and CTDB entries against the loopback
// replay: found, not in the database, garbage, a server that refuses or
// stalls, offline with and without the cache, and the cache used when the
// server has gone. What it says reaches a UI queue that the test drains,
// as the window's thread would.
#include "proof/proof_lookup.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/metadata/http_replay.h"
#include "tests/proof/ar_bytes.h"
#include "tests/run_fakes.h"
#include "tests/temp_dir.h"
#include "tests/wait_until.h"

namespace tonvik {
namespace {

namespace fs = std::filesystem;
using test::HttpReplay;
using test::Reply;

const std::string kArPath = "/accuraterip/c/1/2/dBAR-002-0000f21c-00027ef8-05021002.bin";
const std::string kCtdbPath = "/lookup2.php";
const std::string kDiscId = "xUp1F2NkfP8s8jaeFn_Av3jNEI4-";

// Whipper's two-track disc, as a newer grabber describes it.
DiscFacts TwoTrackDisc() {
  DiscFacts disc;
  disc.musicBrainzDiscId = kDiscId;
  disc.freedbDiscId = "05021002";
  disc.toc.firstTrack = 1;
  disc.toc.lastTrack = 2;
  disc.toc.leadOut = 33900;
  disc.toc.offsets = {150, 17400};
  disc.toc.audio = {true, true};
  disc.accurateRip = {"0000f21c", "00027ef8", "05021002", "c/1/2/dBAR-002-0000f21c-00027ef8-05021002.bin", 2};
  disc.ctdbToc = "0:17250:33750";
  return disc;
}

std::string CtdbAnswer(const std::string& name) {
  return test::ReadFile(std::string(PROOF_ANSWERS_DIR) + "/" + name);
}
Reply WhippersAnswer() { return test::Answer(test::ReadFile(test::kWhipperTwoTracks), "application/octet-stream"); }
Reply CtdbFound() { return test::Answer(CtdbAnswer("ctdb-found.xml"), "text/xml"); }

class Listener : public ProofLookupListener {
public:
  void proofAnswers(const ProofAnswers& answers) override { this->answers.push_back(answers); }
  void proofStatus(const std::string& line) override { statuses.push_back(line); }
  std::vector<ProofAnswers> answers;
  std::vector<std::string> statuses;
};

class ProofLookupTest : public ::testing::Test {
protected:
  ProofLookupSettings settingsFor(const std::string& server) const {
    ProofLookupSettings settings;
    settings.accurateRipServer = server;
    settings.ctdbServer = server + "/";
    settings.contact = "tests@example.org";
    settings.cacheDir = dir.path() + "cache/";
    return settings;
  }

  // Runs what the lookup posts until its answers came; false if they never do.
  bool lookUp(ProofLookup& lookup, const ProofLookupSettings& settings, const DiscFacts& facts = TwoTrackDisc()) {
    listener.answers.clear();
    listener.statuses.clear();
    lookup.start(settings, facts);
    while (listener.answers.empty())
      if (!ui.runNext()) return false;
    ui.runPending();
    return true;
  }

  const ProofAnswers& answers() const { return listener.answers.back(); }
  std::string arCache() const { return dir.path() + "cache/accuraterip/dBAR-002-0000f21c-00027ef8-05021002.bin"; }
  std::string ctdbCache() const { return dir.path() + "cache/ctdb/" + kDiscId + ".xml"; }

  test::TempDir dir;
  test::QueuedUiThread ui;
  Listener listener;
};

TEST_F(ProofLookupTest, BothEntriesFoundAreCachedAndUsedWhenTheServerHasGone) {
  {
    HttpReplay replay;
    replay.answer(kArPath, {WhippersAnswer()});
    replay.answer(kCtdbPath, {CtdbFound()});
    ProofLookup lookup(ui, listener);
    ASSERT_TRUE(lookUp(lookup, settingsFor(replay.url())));
    EXPECT_EQ(listener.answers.size(), 1u);
    EXPECT_TRUE(listener.statuses.empty()) << listener.statuses.front();
    ASSERT_TRUE(answers().accurateRip);
    EXPECT_EQ(answers().accurateRip->size(), 2u);
    EXPECT_EQ(answers().accurateRip->at(0).tracks.at(1).confidence, 20);
    EXPECT_FALSE(answers().accurateRipMissing);
    ASSERT_TRUE(answers().ctdb);
    EXPECT_TRUE(answers().ctdb->found);
    EXPECT_EQ(answers().ctdb->entries.size(), 3u);

    const std::vector<test::RecordedRequest> requests = replay.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].query, "version=3&ctdb=1&fuzzy=0&toc=0:17250:33750");
    for (const test::RecordedRequest& request : requests)
      EXPECT_NE(request.userAgent.find("( tests@example.org )"), std::string::npos) << request.path;
  }
  EXPECT_EQ(test::ReadFile(arCache()), test::ReadFile(test::kWhipperTwoTracks));
  EXPECT_EQ(test::ReadFile(ctdbCache()), CtdbAnswer("ctdb-found.xml"));
  for (const std::string& file : {arCache(), ctdbCache()}) {
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << file;
  }

  // Nobody listens any more, and the lookup is offline too: the cache answers.
  for (const bool online : {true, false}) {
    ProofLookupSettings settings = settingsFor("http://127.0.0.1:" + std::to_string(test::UnusedPort()));
    settings.online = online;
    ProofLookup again(ui, listener);
    ASSERT_TRUE(lookUp(again, settings));
    EXPECT_TRUE(listener.statuses.empty()) << listener.statuses.front();
    ASSERT_TRUE(answers().accurateRip);
    EXPECT_EQ(answers().accurateRip->size(), 2u);
    ASSERT_TRUE(answers().ctdb);
    EXPECT_EQ(answers().ctdb->entries.size(), 3u);
  }
}

// Not in either database is an answer, not a failure: no line, and
// nothing kept, since the disc may be submitted later.
TEST_F(ProofLookupTest, ADiscInNeitherDatabaseIsSaidSoAndNotCached) {
  HttpReplay replay;
  replay.answer(kArPath, {test::Status(404, "<html>Not Found</html>")});
  replay.answer(kCtdbPath, {test::Answer(CtdbAnswer("ctdb-not-found.xml"), "text/xml")});
  ProofLookup lookup(ui, listener);
  ASSERT_TRUE(lookUp(lookup, settingsFor(replay.url())));
  EXPECT_TRUE(listener.statuses.empty()) << listener.statuses.front();
  EXPECT_FALSE(answers().accurateRip);
  EXPECT_TRUE(answers().accurateRipMissing);
  ASSERT_TRUE(answers().ctdb);
  EXPECT_FALSE(answers().ctdb->found);
  EXPECT_FALSE(fs::exists(arCache()));
  EXPECT_FALSE(fs::exists(ctdbCache()));
}

struct FailureCase {
  const char* name;
  Reply accurateRip;
  Reply ctdb;
  const char* arHolds;
  const char* ctdbHolds;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class ProofLookupFailures : public ProofLookupTest, public ::testing::WithParamInterface<FailureCase> {};

// Each failure leaves that entry unknown and says why, both in one line.
TEST_P(ProofLookupFailures, AFailedFetchIsOneLineAndAnUnknownEntry) {
  const FailureCase& c = GetParam();
  HttpReplay replay;
  replay.answer(kArPath, {c.accurateRip});
  replay.answer(kCtdbPath, {c.ctdb});
  ProofLookup lookup(ui, listener);
  ASSERT_TRUE(lookUp(lookup, settingsFor(replay.url())));
  EXPECT_FALSE(answers().accurateRip);
  EXPECT_FALSE(answers().accurateRipMissing);
  EXPECT_FALSE(answers().ctdb);
  ASSERT_EQ(listener.statuses.size(), 1u);
  const std::string& line = listener.statuses.front();
  EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  EXPECT_NE(line.find(c.arHolds), std::string::npos) << line;
  EXPECT_NE(line.find(c.ctdbHolds), std::string::npos) << line;
  EXPECT_FALSE(fs::exists(arCache()));
  EXPECT_FALSE(fs::exists(ctdbCache()));
}

std::string Garbage(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProofLookupFailures,
    ::testing::Values(
        FailureCase{"Garbage", test::Answer(Garbage(10u << 20), "application/octet-stream"),
                    test::Answer(Garbage(4096), "text/xml"), "AccurateRip", "CTDB: the answer is not XML"},
        FailureCase{"AnHtmlPageForBoth", test::Answer("<html><body>Gateway</body></html>", "text/html"),
                    test::Answer("<html><body>Gateway</body></html>", "text/html"), "AccurateRip: the answer",
                    "CTDB: the answer is not a <ctdb> document"},
        FailureCase{"AnotherDiscsEntry",
                    test::Answer(test::ReadFile(test::kWhipperElevenTracks), "application/octet-stream"),
                    test::Status(500), "AccurateRip: the answer is not this disc's entry", "CTDB answered 500"},
        FailureCase{"CutShort", test::Misbehaving(Reply::Kind::CutShort, test::ReadFile(test::kWhipperTwoTracks)),
                    test::Misbehaving(Reply::Kind::CutShort, CtdbAnswer("ctdb-found.xml")), "AccurateRip", "CTDB"},
        FailureCase{"ServerErrors", test::Status(503), test::Status(403), "AccurateRip is busy",
                    "CTDB answered 403"}));

TEST_F(ProofLookupTest, RefusedConnectionsAreOneLine) {
  ProofLookup lookup(ui, listener);
  ASSERT_TRUE(lookUp(lookup, settingsFor("http://127.0.0.1:" + std::to_string(test::UnusedPort()))));
  EXPECT_FALSE(answers().accurateRip);
  EXPECT_FALSE(answers().ctdb);
  ASSERT_EQ(listener.statuses.size(), 1u);
  EXPECT_NE(listener.statuses[0].find("AccurateRip: connection refused"), std::string::npos) << listener.statuses[0];
  EXPECT_NE(listener.statuses[0].find("CTDB: connection refused"), std::string::npos) << listener.statuses[0];
}

TEST_F(ProofLookupTest, OfflineWithoutTheCacheAsksNobody) {
  HttpReplay replay;
  replay.answer(kArPath, {WhippersAnswer()});
  replay.answer(kCtdbPath, {CtdbFound()});
  ProofLookupSettings settings = settingsFor(replay.url());
  settings.online = false;
  ProofLookup lookup(ui, listener);
  ASSERT_TRUE(lookUp(lookup, settings));
  EXPECT_TRUE(replay.requests().empty());
  EXPECT_FALSE(answers().accurateRip);
  EXPECT_FALSE(answers().ctdb);
  ASSERT_EQ(listener.statuses.size(), 1u);
  EXPECT_EQ(listener.statuses[0], "Online lookup is off: neither AccurateRip's nor CTDB's entry is in the cache");
}

// A damaged entry, or something else in its place, is fetched again and
// replaced; the entry's path comes from its IDs, never from the facts'
// own say, so a path of another shape asks and keeps nothing.
TEST_F(ProofLookupTest, ADamagedCacheIsFetchedAgainAndAForeignPathIsNeverUsed) {
  HttpReplay replay;
  replay.answer(kArPath, {WhippersAnswer()});
  replay.answer(kCtdbPath, {CtdbFound()});
  fs::create_directories(dir.path() + "cache/accuraterip");
  fs::create_directories(ctdbCache());  // a directory in the entry's place
  test::WriteFile(arCache(), "cut");
  ProofLookup lookup(ui, listener);
  ASSERT_TRUE(lookUp(lookup, settingsFor(replay.url())));
  ASSERT_TRUE(answers().accurateRip);
  ASSERT_TRUE(answers().ctdb);
  EXPECT_EQ(test::ReadFile(arCache()), test::ReadFile(test::kWhipperTwoTracks));
  EXPECT_EQ(replay.requests().size(), 2u);

  DiscFacts climbing = TwoTrackDisc();
  climbing.accurateRip.path = "../../../../tmp/dBAR-002-0000f21c-00027ef8-05021002.bin";
  climbing.ctdbToc = "0:17250:33750&metadata=extensive";
  ASSERT_TRUE(lookUp(lookup, settingsFor(replay.url()), climbing));
  EXPECT_EQ(replay.requests().size(), 2u) << "asked with a path of its own";
  EXPECT_FALSE(answers().accurateRip);
  EXPECT_FALSE(answers().ctdb);
  ASSERT_EQ(listener.statuses.size(), 1u);
  EXPECT_NE(listener.statuses[0].find("AccurateRip: the grabber gave no IDs"), std::string::npos);
}

// A stalled server holds the worker, never the caller: a stop drops what
// it would say, a new start is answered, and the end of the lookup does
// not wait for the server.
TEST_F(ProofLookupTest, AStalledServerHoldsNeitherStopNorTheEnd) {
  HttpReplay stalled;
  stalled.answer(kArPath, {test::Misbehaving(Reply::Kind::Stall)});
  {
    ProofLookup lookup(ui, listener);
    lookup.start(settingsFor(stalled.url()), TwoTrackDisc());
    ASSERT_TRUE(test::WaitUntil([&] { return !stalled.requests().empty(); }));
    lookup.stop();
    HttpReplay answering;
    answering.answer(kArPath, {WhippersAnswer()});
    answering.answer(kCtdbPath, {CtdbFound()});
    ASSERT_TRUE(lookUp(lookup, settingsFor(answering.url())));
    EXPECT_EQ(listener.answers.size(), 1u) << "the stopped start said something";
    ASSERT_TRUE(answers().accurateRip);
    EXPECT_TRUE(listener.statuses.empty()) << listener.statuses.front();
  }
  fs::remove_all(dir.path() + "cache");
  const std::size_t asked = stalled.requests().size();
  {
    ProofLookup lookup(ui, listener);
    lookup.start(settingsFor(stalled.url()), TwoTrackDisc());
    ASSERT_TRUE(test::WaitUntil([&] { return stalled.requests().size() > asked; }));
  }
  listener.answers.clear();
  ui.runPending();
  EXPECT_TRUE(listener.answers.empty()) << "a lookup that has gone said something";
}

}  // namespace
}  // namespace tonvik
