// The grabber's --tag arguments for a track: every known field as Picard
// names it, nothing for what is not known, and values that argv can carry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "metadata/track_tags.h"

namespace tonvik {
namespace {

using Arguments = std::vector<std::string>;

// The offsets and audio flags stay empty, so the total of 12 in the expected tags comes from the
// first and last track alone.
DiscFacts facts() {
  DiscFacts facts;
  facts.musicBrainzDiscId = "xUp1F2NkfP8s8jaeFn_Av3jNEI4-";
  facts.freedbDiscId = "0e000903";
  facts.toc = {.firstTrack = 1, .lastTrack = 12, .leadOut = 90000, .offsets = {}, .audio = {}};
  return facts;
}

// Each track stands for one way to credit an artist: 1 names nobody, 2 names a guest with an ID, 3
// repeats the album artist without an ID, and 4 names someone else without an ID. Tracks from 5 on
// have no entry, which the case for track 12 uses.
DiscMetadata fromMusicBrainz() {
  DiscMetadata disc;
  disc.albumArtist = "Anna Tonvik & The Sines";
  disc.albumTitle = "Tones for Testing";
  disc.year = "1998";
  disc.genre = "Electronic";
  disc.releaseId = "rel";
  disc.albumArtistId = "aa";
  disc.discNumber = 2;
  disc.discCount = 3;
  // The values are title, artist, recording ID, release track ID and artist ID, in that order.
  disc.tracks[1] = {"Opening", "", "rec1", "rt1", ""};
  disc.tracks[2] = {"Café ♫", "Björk Guest", "rec2", "rt2", "a2"};
  disc.tracks[3] = {"Sung by the Sines", "Anna Tonvik & The Sines", "rec3", "rt3", ""};
  disc.tracks[4] = {"Uncredited", "Someone", "", "", ""};
  return disc;
}

// Only the KEY=VALUE parts, after checking each follows its own "--tag".
Arguments pairs(const Arguments& arguments) {
  Arguments values;
  EXPECT_EQ(arguments.size() % 2, 0u);
  // The check of the size above does not end the function, so the bound i + 1 keeps an odd list
  // from being read past its end.
  for (std::size_t i = 0; i + 1 < arguments.size(); i += 2) {
    EXPECT_EQ(arguments[i], "--tag");
    values.push_back(arguments[i + 1]);
  }
  return values;
}

TEST(TrackTags, EachKnownFieldBecomesATag) {
  // The tags are compared as a list, so their order is fixed along with their values. An unknown
  // field has no tag at all, not one with an empty value: the last case has no table of contents
  // and gives "tracknumber=5" without a total.
  const struct {
    const char* what;
    DiscMetadata disc;
    DiscFacts facts;
    int track;
    Arguments tags;
  } cases[] = {
      {"a track credited to the album artist", fromMusicBrainz(), facts(), 1,
       {"title=Opening", "artist=Anna Tonvik & The Sines", "album=Tones for Testing",
        "albumartist=Anna Tonvik & The Sines", "tracknumber=1/12", "discnumber=2/3", "date=1998", "genre=Electronic",
        "musicbrainz_albumid=rel", "musicbrainz_artistid=aa", "musicbrainz_albumartistid=aa",
        "musicbrainz_releasetrackid=rt1", "musicbrainz_trackid=rec1",
        "musicbrainz_discid=xUp1F2NkfP8s8jaeFn_Av3jNEI4-"}},
      {"a guest on the track", fromMusicBrainz(), facts(), 2,
       {"title=Café ♫", "artist=Björk Guest", "album=Tones for Testing", "albumartist=Anna Tonvik & The Sines",
        "tracknumber=2/12", "discnumber=2/3", "date=1998", "genre=Electronic", "musicbrainz_albumid=rel",
        "musicbrainz_artistid=a2", "musicbrainz_albumartistid=aa", "musicbrainz_releasetrackid=rt2",
        "musicbrainz_trackid=rec2", "musicbrainz_discid=xUp1F2NkfP8s8jaeFn_Av3jNEI4-"}},
      {"the album artist named again", fromMusicBrainz(), facts(), 3,
       {"title=Sung by the Sines", "artist=Anna Tonvik & The Sines", "album=Tones for Testing",
        "albumartist=Anna Tonvik & The Sines", "tracknumber=3/12", "discnumber=2/3", "date=1998", "genre=Electronic",
        "musicbrainz_albumid=rel", "musicbrainz_artistid=aa", "musicbrainz_albumartistid=aa",
        "musicbrainz_releasetrackid=rt3", "musicbrainz_trackid=rec3",
        "musicbrainz_discid=xUp1F2NkfP8s8jaeFn_Av3jNEI4-"}},
      // Another artist without an ID: the album artist's would be wrong.
      {"someone else without an ID", fromMusicBrainz(), facts(), 4,
       {"title=Uncredited", "artist=Someone", "album=Tones for Testing", "albumartist=Anna Tonvik & The Sines",
        "tracknumber=4/12", "discnumber=2/3", "date=1998", "genre=Electronic", "musicbrainz_albumid=rel",
        "musicbrainz_albumartistid=aa", "musicbrainz_discid=xUp1F2NkfP8s8jaeFn_Av3jNEI4-"}},
      {"a track no source named", fromMusicBrainz(), facts(), 12,
       {"artist=Anna Tonvik & The Sines", "album=Tones for Testing", "albumartist=Anna Tonvik & The Sines",
        "tracknumber=12/12", "discnumber=2/3", "date=1998", "genre=Electronic", "musicbrainz_albumid=rel",
        "musicbrainz_artistid=aa", "musicbrainz_albumartistid=aa",
        "musicbrainz_discid=xUp1F2NkfP8s8jaeFn_Av3jNEI4-"}},
      {"nothing known but the disc", DiscMetadata(), facts(), 5,
       {"tracknumber=5/12", "musicbrainz_discid=xUp1F2NkfP8s8jaeFn_Av3jNEI4-"}},
      {"nothing known at all", DiscMetadata(), DiscFacts(), 5, {"tracknumber=5"}},
  };
  for (const auto& c : cases) EXPECT_EQ(pairs(LeechTagArguments(c.disc, c.facts, c.track)), c.tags) << c.what;
}

TEST(TrackTags, TheDiscNumberWithoutACountAndUnknown) {
  DiscMetadata disc;
  // No count is set, so the number stands alone, without a slash.
  disc.discNumber = 2;
  EXPECT_EQ(pairs(LeechTagArguments(disc, DiscFacts(), 1)), (Arguments{"tracknumber=1", "discnumber=2"}));
  // The reverse case: a count of 2 does not help when the number is 0, which means unknown, and
  // the whole tag is left out.
  disc.discNumber = 0;
  disc.discCount = 2;
  EXPECT_EQ(pairs(LeechTagArguments(disc, DiscFacts(), 1)), (Arguments{"tracknumber=1"}));
}

TEST(TrackTags, ValuesKeepNoControlCharacterAndOnlyUtf8) {
  // Control characters are dropped and the text around them closes up. That includes the C1 range,
  // where the two bytes C2 9F are one character and go together. A byte that is not UTF-8 is
  // replaced by U+FFFD instead, the bytes EF BF BD. A title of three NULs has nothing left, so its
  // tag goes too. Quotes, dollar signs and further equals signs stay as they are.
  const struct {
    std::string title;
    const char* tag;  // nullptr: no title tag at all
  } cases[] = {
      {std::string("a\0b", 3), "title=ab"},
      {std::string(3, '\0'), nullptr},
      {"two\nlines\r\n", "title=twolines"},
      {"tab\tbell\x07 del\x7f c1\xc2\x9f.", "title=tabbell del c1."},
      {"bad \xff byte", "title=bad \xEF\xBF\xBD byte"},
      {"a=b=c", "title=a=b=c"},  // the grabber splits at the first "="
      {"$(rm -rf ~) `id`", "title=$(rm -rf ~) `id`"},
      {"-", "title=-"},
  };
  for (const auto& c : cases) {
    DiscMetadata disc;
    disc.tracks[1].title = c.title;
    const Arguments tags = pairs(LeechTagArguments(disc, DiscFacts(), 1));
    const Arguments expected = c.tag ? Arguments{c.tag, "tracknumber=1"} : Arguments{"tracknumber=1"};
    EXPECT_EQ(tags, expected) << c.title;
    // An argument ends at its first NUL, so one left inside would cut the value short when the
    // grabber is started.
    for (const std::string& tag : tags) EXPECT_EQ(tag.find('\0'), std::string::npos);
  }

  // A title of megabytes (a GnuDB entry's joined lines) is cut whole
  // characters short of 4 KiB: one argument past the kernel's limit would
  // fail the grabber's start.
  std::string endless;
  // Two bytes for each character, 200000 in all.
  for (int i = 0; i < 100000; ++i) endless += "\xC3\xA9";  // é
  DiscMetadata disc;
  disc.tracks[1].title = endless;
  const Arguments tags = pairs(LeechTagArguments(disc, DiscFacts(), 1));
  // Calling front() on an empty list is undefined, so the test stops here if there are no tags.
  ASSERT_FALSE(tags.empty());
  // The limit counts the value without "title=". At two bytes each, 2048 characters fill the 4096
  // bytes exactly, so the cut falls between two characters.
  EXPECT_EQ(tags.front(), "title=" + endless.substr(0, 4096));
}

TEST(TrackTags, AnEnhancedCdsDataTrackIsNotCountedInTheTrackTotal) {
  // The local name hides the function facts() here, so this disc starts out empty. Tracks 1 to 4
  // with the last one flagged as data leave a total of 3.
  DiscFacts facts;
  facts.toc.firstTrack = 1;
  facts.toc.lastTrack = 4;
  facts.toc.offsets = {150, 1000, 2000, 30000};
  facts.toc.audio = {true, true, true, false};
  DiscMetadata disc;
  disc.tracks[2].title = "Two";
  EXPECT_EQ(pairs(LeechTagArguments(disc, facts, 2)), (Arguments{"title=Two", "tracknumber=2/3"}));
}

}  // namespace
}  // namespace tonvik
