// The sources put together in order of trust: MusicBrainz first, then
// GnuDB, then CD-Text, each filling only what the earlier left empty.
#include <gtest/gtest.h>

#include "metadata/disc_merge.h"

namespace tonvik {
namespace {

DiscMetadata fromMusicBrainz() {
  DiscMetadata disc;
  disc.albumArtist = "Anna Tonvik";
  disc.albumTitle = "Tones for Testing";
  disc.year = "1998";
  disc.releaseId = "b1f0a2c4-0000-4000-8000-000000000001";
  disc.albumArtistId = "a0000000-0000-4000-8000-0000000000a1";
  disc.discNumber = 1;
  disc.discCount = 1;
  disc.tracks[1] = {"Opening", "", "r1", "t1", ""};
  disc.tracks[2] = {"Café ♫", "Björk Guest", "r2", "t2", "a2"};
  return disc;
}

DiscMetadata fromGnuDb() {
  DiscMetadata disc;
  disc.albumArtist = "ANNA TONVIK";
  disc.albumTitle = "Tones For Testing";
  disc.year = "1999";
  disc.genre = "Electronic";
  disc.tracks[1].title = "Opening!";
  disc.tracks[2].title = "Cafe";
  disc.tracks[3].title = "Closing";
  return disc;
}

TEST(DiscMerge, ALaterSourceFillsOnlyWhatTheEarlierLeftEmpty) {
  DiscMetadata merged = fromMusicBrainz();
  FillEmpty(merged, fromGnuDb());

  DiscMetadata expected = fromMusicBrainz();
  expected.genre = "Electronic";           // MusicBrainz gave none
  expected.tracks[3].title = "Closing";    // a track MusicBrainz did not have
  EXPECT_EQ(merged, expected);

  DiscMetadata cdText;
  cdText.albumTitle = "TONES";
  cdText.tracks[1].artist = "Guest Singer";  // the first track had no artist of its own
  cdText.tracks[3] = {"CLOSING", "Someone", "", "", ""};
  cdText.tracks[4].title = "Hidden";
  FillEmpty(merged, cdText);
  expected.tracks[1].artist = "Guest Singer";
  expected.tracks[3].artist = "Someone";
  expected.tracks[4].title = "Hidden";
  EXPECT_EQ(merged, expected);
}

TEST(DiscMerge, NothingIntoAnythingAndAnythingIntoNothing) {
  DiscMetadata empty;
  FillEmpty(empty, fromMusicBrainz());
  EXPECT_EQ(empty, fromMusicBrainz());

  DiscMetadata full = fromMusicBrainz();
  FillEmpty(full, DiscMetadata());
  EXPECT_EQ(full, fromMusicBrainz());
}

TEST(DiscMerge, TheDiscsNumberAndCountStayTogether) {
  const struct {
    int intoNumber, intoCount, fromNumber, fromCount;
    int number, count;
  } cases[] = {
      {0, 0, 2, 3, 2, 3},  // nothing known: both taken
      {1, 2, 1, 1, 1, 2},  // both known: kept
      {2, 0, 1, 3, 2, 3},  // the count fits the number
      {2, 0, 1, 1, 2, 0},  // "1 of 1" cannot hold disc 2
      {0, 3, 2, 0, 2, 3},  // a number alone
      {0, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    DiscMetadata into;
    into.discNumber = c.intoNumber;
    into.discCount = c.intoCount;
    DiscMetadata from;
    from.discNumber = c.fromNumber;
    from.discCount = c.fromCount;
    FillEmpty(into, from);
    EXPECT_EQ(into.discNumber, c.number) << c.intoNumber << "/" << c.intoCount << " + " << c.fromNumber << "/" << c.fromCount;
    EXPECT_EQ(into.discCount, c.count) << c.intoNumber << "/" << c.intoCount << " + " << c.fromNumber << "/" << c.fromCount;
  }
}

}  // namespace
}  // namespace tonvik
