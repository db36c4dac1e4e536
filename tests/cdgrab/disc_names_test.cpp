// The CD window's names: what each source found replaces the last source's
// word, while the user's edits stay over all of them, whenever they came.
#include "cdgrab/disc_names.h"

#include <gtest/gtest.h>

namespace tonvik {
namespace {

DiscMetadata named(const std::string& artist, const std::string& album, const std::string& title3) {
  DiscMetadata metadata;
  metadata.albumArtist = artist;
  metadata.albumTitle = album;
  metadata.tracks[3].title = title3;
  return metadata;
}

TEST(DiscNames, ALaterSourceReplacesTheEarlierButNotTheUsersEdits) {
  DiscNames names;
  int edits = 0;
  names.setOnEdited([&] { ++edits; });
  names.takeFound(named("CD-Text Band", "CD-TEXT ALBUM", "HIGH TONE"), "");
  names.setTrackField(3, TrackField::Title, "High Tone (live)");
  names.setAlbumField(AlbumField::Artist, "");  // emptied on purpose
  names.takeFound(named("Tonvik Test Band", "Fixture Album", "High Tone"), "/cache/cover.jpg");

  EXPECT_EQ(names.metadata().albumArtist, "") << "an emptied field is an edit too";
  EXPECT_EQ(names.metadata().albumTitle, "Fixture Album");
  EXPECT_EQ(names.metadata().tracks.at(3).title, "High Tone (live)");
  EXPECT_EQ(names.coverFile(), "/cache/cover.jpg");
  EXPECT_TRUE(names.edited());
  // Two edits, and once more when the later source came: the cache had
  // the edits over the earlier names.
  EXPECT_EQ(edits, 3);

  // An edit to what a field already holds is no edit.
  names.setAlbumField(AlbumField::Title, "Fixture Album");
  EXPECT_EQ(edits, 3);
}

TEST(DiscNames, ANewScanForgetsTheLastDisc) {
  DiscNames names;
  int changes = 0;
  names.setOnChanged([&] { ++changes; });
  names.takeFound(named("A", "B", "C"), "/cache/x.jpg");
  names.setAlbumField(AlbumField::Year, "1999");
  names.offerReleases({ReleaseMatch{}, ReleaseMatch{}});
  names.setStatus("Names from MusicBrainz");
  names.clear();
  EXPECT_EQ(names.metadata(), DiscMetadata{});
  EXPECT_TRUE(names.offeredReleases().empty());
  EXPECT_EQ(names.coverFile(), "");
  EXPECT_EQ(names.status(), "");
  EXPECT_FALSE(names.edited());
  names.takeFound(named("D", "E", "F"), "");
  EXPECT_EQ(names.metadata().year, "") << "the last disc's edit is gone";
  EXPECT_GT(changes, 0);
}

}  // namespace
}  // namespace tonvik
