// GnuDB over CDDB's HTTP form: the replies and xmcd entries as the protocol
// writes them (recorded in answers/), read by the line parser, and the
// lookup's query-then-read against the loopback replay.
#include <gtest/gtest.h>

#include <string>

#include "metadata/gnudb_answer.h"
#include "metadata/gnudb_lookup.h"
#include "base/utf8_text.h"
#include "tests/metadata/http_replay.h"
#include "tests/metadata/online_fixture.h"

namespace tonvik {
namespace {

using test::FakeClock;
using test::HttpReplay;

const std::string kHello = "me+example.org+Tonvik+0.55.0";
// The disc ID, the number of tracks, each track's start in frames (75 to a second) and the length
// in seconds. The ID follows from the rest: the starts are 2, 232 and 452 seconds, whose digits
// add up to 2 + 7 + 11 = 20, or 14 in hex; 688 - 2 = 686 seconds is 02ae; 3 tracks give 03.
const std::string kQuery = "cmd=cddb+query+1402ae03+3+150+17400+33900+688&hello=" + kHello + "&proto=6";

// Neither argument is escaped, so both must be plain words. The replay matches a target with a
// query character by character, so the order of the parameters here has to be the lookup's own.
std::string readQuery(const std::string& category, const std::string& id) {
  return "cmd=cddb+read+" + category + "+" + id + "&hello=" + kHello + "&proto=6";
}

TEST(GnuDbAnswer, QueryRepliesGiveTheirMatches) {
  const struct {
    const char* file;
    std::string first;  // category, ID and title of the first match
    std::size_t count;
    // Belongs to the whole answer, not to a match: a list of two exact matches is still exact.
    bool exact;
  } cases[] = {
      {"gnudb-query-exact.txt", "rock 1402ae03 Anna Tonvik / Tones for Testing", 1, true},
      {"gnudb-query-several-exact.txt", "rock 1402ae03 Anna Tonvik / Tones for Testing", 2, true},
      {"gnudb-query-inexact.txt", "misc 1402ae04 Various / Sampler of Sines", 2, false},
  };
  for (const auto& c : cases) {
    const CddbQueryAnswer answer = ReadCddbQueryAnswer(test::RecordedAnswer(c.file));
    EXPECT_EQ(answer.error, "") << c.file;
    // Stops the test before matches[0] is read from an empty list.
    ASSERT_EQ(answer.matches.size(), c.count) << c.file;
    const CddbMatch& first = answer.matches[0];
    // The match's title keeps its " / "; artist and album are divided only when the entry itself
    // is read.
    EXPECT_EQ(first.category + " " + first.discId + " " + first.title, c.first) << c.file;
    EXPECT_EQ(answer.exact, c.exact) << c.file;
  }
}

TEST(GnuDbAnswer, RepliesThatGiveNoEntrySaySo) {
  const struct {
    std::string body;
    // Empty only for the service's own "no match" reply, which is an answer and not a failure. A
    // list that ends before its first match is an error, and so is a code with nothing after it.
    // "2000" shows that a reply merely beginning with the digits 200 does not pass.
    std::string error;
  } cases[] = {
      {test::RecordedAnswer("gnudb-query-none.txt"), ""},
      {"409 No handshake.\r\n", "answered 409 No handshake."},
      {"403 Database entry is corrupt.\r\n", "answered 403 Database entry is corrupt."},
      {"211 Found inexact matches, list follows\r\n.\r\n", "the answer lists no entry"},
      {"<html>Service Unavailable</html>", "the answer is not a CDDB reply"},
      {"", "the answer is not a CDDB reply"},
      {"200\r\n", "the answer is not a CDDB reply"},
      {"2000 rock 1402ae03 x\r\n", "the answer is not a CDDB reply"},
  };
  for (const auto& c : cases) {
    const CddbQueryAnswer answer = ReadCddbQueryAnswer(c.body);
    EXPECT_EQ(answer.error, c.error) << c.body;
    EXPECT_TRUE(answer.matches.empty()) << c.body;
  }
}

TEST(GnuDbAnswer, AnEntryGivesTheDiscsNames) {
  // The 1 is the number of the disc's first track. An entry counts its titles from 0, so TTITLE0
  // belongs to track 1.
  const CddbReadAnswer read = ReadCddbReadAnswer(test::RecordedAnswer("gnudb-read-rock.txt"), 1);
  ASSERT_EQ(read.error, "");
  const DiscMetadata& disc = read.disc;
  EXPECT_EQ(disc.albumArtist, "Anna Tonvik");
  EXPECT_EQ(disc.albumTitle, "Tones for Testing");
  EXPECT_EQ(disc.year, "1998");
  EXPECT_EQ(disc.genre, "Electronic");
  ASSERT_EQ(disc.tracks.size(), 3u);
  // Tracks are looked up by track number, not by position: at(3) is the last of three.
  EXPECT_EQ(disc.tracks.at(1).title, "Opening");
  // Two lines of one key make one title; "\t" is a tab.
  EXPECT_EQ(disc.tracks.at(2).title, "Café ♫ with a title so long that the entry goes on over a second line");
  EXPECT_EQ(disc.tracks.at(3).title, "Closing\tthe disc");
  // A track without an artist of its own stays empty; the album's artist is not copied into it.
  EXPECT_EQ(disc.tracks.at(2).artist, "");
}

TEST(GnuDbAnswer, AVariousArtistsEntryNamesEachTracksArtist) {
  // With 4 as the first track, TTITLE0, TTITLE1 and TTITLE2 become tracks 4, 5 and 6.
  const CddbReadAnswer read = ReadCddbReadAnswer(test::RecordedAnswer("gnudb-read-various.txt"), 4);
  ASSERT_EQ(read.error, "");
  EXPECT_EQ(read.disc.albumArtist, "Various");
  EXPECT_EQ(read.disc.albumTitle, "Sampler of Sines");
  EXPECT_EQ(read.disc.genre, "");
  ASSERT_EQ(read.disc.tracks.size(), 3u);
  // Track 5 shows that only the first " / " parts artist from title, as the second stays in "Duet
  // / Reprise". Track 6 has no artist, and its whole text is the title.
  const struct {
    int track;
    const char* artist;
    const char* title;
  } tracks[] = {{4, "Anna Tonvik", "Opening"}, {5, "Björk Guest", "Duet / Reprise"}, {6, "", "Untitled"}};
  for (const auto& t : tracks) {
    EXPECT_EQ(read.disc.tracks.at(t.track).artist, t.artist) << t.track;
    EXPECT_EQ(read.disc.tracks.at(t.track).title, t.title) << t.track;
  }
}

TEST(GnuDbAnswer, TextInLatin1BecomesUtf8) {
  const CddbReadAnswer read = ReadCddbReadAnswer(test::RecordedAnswer("gnudb-read-latin1.txt"), 1);
  ASSERT_EQ(read.error, "");
  EXPECT_EQ(read.disc.albumArtist, "Café Müller");
  EXPECT_EQ(read.disc.albumTitle, "Grüße");
  EXPECT_EQ(read.disc.tracks.at(1).title, "Été");
  // A Latin-1 "é" is the single byte E9, which is not valid UTF-8 by itself; it has to become C3
  // A9. Bytes passed through unchanged would fail here.
  EXPECT_TRUE(IsValidUtf8(read.disc.albumArtist + read.disc.albumTitle));
}

TEST(GnuDbAnswer, OddEntriesStillReadSafely) {
  const struct {
    const char* what;
    // The bare entry, without the status line that opens a reply, and for most cases without the
    // closing "." either. Backslashes are doubled once more for C++: the four in "Back\\\\slash"
    // are two in the entry and one in the name.
    std::string entry;
    std::string artist;
    // Repeated DTITLE lines are joined before the split: "Long Art", "ist / Al" and "bum" make
    // "Long Artist / Album", and only then are artist and album parted. Without a " / " the one
    // name serves as both.
    std::string album;
    // A year that is not all digits, such as "19x8", is dropped whole rather than read as 19.
    std::string year;
    // TTITLE lines whose key has no number, or a letter in its place, add no track.
    std::size_t tracks;
  } cases[] = {
      {"no slash: the artist's name only", "DTITLE=Someone\nTTITLE0=A\n", "Someone", "Someone", "", 1},
      {"slash without spaces is part of the name", "DTITLE=AC/DC / Live\nDYEAR=19x8\n", "AC/DC", "Live", "", 0},
      {"a title split over lines", "DTITLE=Long Art\nDTITLE=ist / Al\nDTITLE=bum\n", "Long Artist", "Album", "", 0},
      {"comments, blank lines and junk", "# DTITLE=Not / This\n\njunk line\nDTITLE=A / B\nTTITLEx=no\nTTITLE=no\n",
       "A", "B", "", 0},
      {"nothing after the end", "DTITLE=A / B\n.\nTTITLE0=after the end\n", "A", "B", "", 0},
      {"escapes", "DTITLE=Back\\\\slash / Two\\nLines\n", "Back\\slash", "Two\nLines", "", 0},
  };
  for (const auto& c : cases) {
    const DiscMetadata disc = ReadXmcdEntry(c.entry, 1);
    EXPECT_EQ(disc.albumArtist, c.artist) << c.what;
    EXPECT_EQ(disc.albumTitle, c.album) << c.what;
    EXPECT_EQ(disc.year, c.year) << c.what;
    EXPECT_EQ(disc.tracks.size(), c.tracks) << c.what;
  }
  // Read as a whole reply, an entry must end with its "." line. ReadXmcdEntry above takes the same
  // text without it, so the check for a cut entry lies in ReadCddbReadAnswer.
  const CddbReadAnswer cut = ReadCddbReadAnswer("210 rock 1402ae03 CD database entry follows\r\nDTITLE=A / B\r\n", 1);
  EXPECT_EQ(cut.error, "the entry was cut short");
  EXPECT_EQ(ReadCddbReadAnswer("401 rock 1402ae03 No such CD entry in database.\r\n", 1).error,
            "answered 401 rock 1402ae03 No such CD entry in database.");
}

TEST(GnuDbLookup, QueriesThenReadsTheFirstMatch) {
  EXPECT_EQ(GnuDbHello("me@example.org"), kHello);
  EXPECT_EQ(GnuDbHello(""), GnuDbHello(TonvikProjectContact()));
  EXPECT_EQ(GnuDbHello("not an address"), GnuDbHello(TonvikProjectContact()));
  // "+" and "&" part the fields of the query, so an address holding them gives way to the
  // project's contact, as an empty or malformed one does.
  EXPECT_EQ(GnuDbHello("a+b@c&d"), GnuDbHello(TonvikProjectContact()));

  const struct {
    const char* what;
    const char* queryFile;
    std::string readTarget;  // empty: no read
    const char* readFile;
    std::string album;  // empty: no disc
    bool exact;
  } cases[] = {
      {"exact", "gnudb-query-exact.txt", readQuery("rock", "1402ae03"), "gnudb-read-rock.txt", "Tones for Testing",
       true},
      {"several exact", "gnudb-query-several-exact.txt", readQuery("rock", "1402ae03"), "gnudb-read-rock.txt",
       "Tones for Testing", true},
      {"inexact", "gnudb-query-inexact.txt", readQuery("misc", "1402ae04"), "gnudb-read-various.txt",
       "Sampler of Sines", false},
      {"none", "gnudb-query-none.txt", "", "", "", false},
  };
  for (const auto& c : cases) {
    // Declared before the replay, whose server thread calls it through a reference until the
    // replay is destroyed. The client shares it, so the gap between requests is measured in the
    // time the client itself goes by.
    FakeClock clock;
    HttpReplay replay([&] { return clock.now(); });
    replay.answer("/~cddb/cddb.cgi?" + kQuery, {test::Answer(test::RecordedAnswer(c.queryFile), "text/plain")});
    if (!c.readTarget.empty())
      replay.answer("/~cddb/cddb.cgi?" + c.readTarget, {test::Answer(test::RecordedAnswer(c.readFile), "text/plain")});
    ServiceClient service(test::TestRules("GnuDB"), clock);

    // The address ends in "/" here and not in the next test; both must lead to the same path,
    // without a doubled slash.
    const GnuDbLookup lookup = LookUpGnuDb(service, replay.url() + "/", kHello, test::RecordedDisc(), nullptr);
    EXPECT_EQ(lookup.error, "") << c.what;
    EXPECT_EQ(lookup.disc ? lookup.disc->albumTitle : "", c.album) << c.what;
    // An inexact match is read like an exact one; this flag is how the caller can tell them apart.
    EXPECT_EQ(lookup.exact, c.exact) << c.what;
    const auto requests = replay.requests();
    // Also shows that no read is sent when the query finds nothing, and guards the indexing below.
    ASSERT_EQ(requests.size(), c.readTarget.empty() ? 1u : 2u) << c.what;
    EXPECT_EQ(requests[0].query, kQuery) << c.what;
    if (requests.size() == 2) {
      EXPECT_EQ(requests[1].query, c.readTarget) << c.what;
      EXPECT_GE(requests[1].time - requests[0].time, std::chrono::seconds(1)) << c.what;
    }
  }
}

TEST(GnuDbLookup, EachFailureIsOneLine) {
  const struct {
    const char* what;
    test::Reply query;
    // Left as {} where the query already fails: a default reply, 200 with an empty body, that the
    // lookup should not get to.
    test::Reply read;
    // A colon follows the name when the transfer or the reply's text is at fault; an unexpected
    // HTTP status reads "GnuDB answered 500". A match's category goes into the read request, so
    // "../x" is refused while the query's reply is parsed. A connection lost midway is reported as
    // the answer cut short, before the entry's missing "." could be noticed.
    std::string error;
  } cases[] = {
      {"no handshake", test::Answer("409 No handshake.\r\n"), {}, "GnuDB: answered 409 No handshake."},
      {"a server error", test::Status(500), {}, "GnuDB answered 500"},
      {"garbage", test::Answer("<html>hi</html>"), {}, "GnuDB: the answer is not a CDDB reply"},
      {"a match naming another path", test::Answer("200 ../x 1402ae03 A / B\r\n"), {},
       "GnuDB: the answer is not a CDDB reply"},
      {"the entry gone", test::Answer(test::RecordedAnswer("gnudb-query-exact.txt")),
       test::Answer("401 rock 1402ae03 No such CD entry in database.\r\n"),
       "GnuDB: answered 401 rock 1402ae03 No such CD entry in database."},
      {"the entry cut short", test::Answer(test::RecordedAnswer("gnudb-query-exact.txt")),
       test::Misbehaving(test::Reply::Kind::CutShort, test::RecordedAnswer("gnudb-read-rock.txt")),
       "GnuDB: the answer was cut short"},
  };
  for (const auto& c : cases) {
    FakeClock clock;
    HttpReplay replay([&] { return clock.now(); });
    replay.answer("/~cddb/cddb.cgi?" + kQuery, {c.query});
    replay.answer("/~cddb/cddb.cgi?" + readQuery("rock", "1402ae03"), {c.read});
    ServiceClient service(test::TestRules("GnuDB"), clock);
    const GnuDbLookup lookup = LookUpGnuDb(service, replay.url(), kHello, test::RecordedDisc(), nullptr);
    EXPECT_EQ(lookup.error, c.error) << c.what;
    EXPECT_FALSE(lookup.disc) << c.what;
  }
}

}  // namespace
}  // namespace tonvik
