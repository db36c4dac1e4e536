/*
 * Checks the rules of the disc listing without a window: how row numbers map to track numbers,
 * which added texts become rows, and how often the change callback runs when changes are grouped
 * in nested scopes.
 */
#include <gtest/gtest.h>

#include "cdgrab/track_listing.h"

namespace tonvik {
namespace {

TEST(TrackListing, TrackRowsStartAtSix) {
  TrackListing listing;
  for (int i = 0; i < 16; ++i) listing.addUnlessListed("row " + std::to_string(i));
  listing.setSelected(5, true);
  EXPECT_EQ(listing.firstSelectedTrack(), std::nullopt) << "header rows never count";
  listing.setSelected(15, true);
  listing.setSelected(14, true);
  // A track's number is its row minus 5, so rows 14 and 15 are tracks 9 and 10; the selected row 5
  // would be track 0 and is left out.
  EXPECT_EQ(listing.firstSelectedTrack(), 9);
  EXPECT_EQ(listing.selectedTracks(), (std::vector<int>{9, 10}));
  listing.setTrackSelected(9, false);
  EXPECT_FALSE(listing.isSelected(14));
  EXPECT_TRUE(listing.isTrackSelected(10));
}

TEST(TrackListing, RepeatedRowsAreDroppedUntilTheListingIsCleared) {
  TrackListing listing;
  // Six texts give four rows: the second "a" and "b" are dropped, while "A" differs by case and
  // the empty text counts as a row.
  for (const char* text : {"a", "b", "a", "A", "b", ""}) listing.addUnlessListed(text);
  ASSERT_EQ(listing.count(), 4u);
  EXPECT_EQ(listing.row(2), "A");
  EXPECT_EQ(listing.row(3), "");
  listing.clear();
  listing.addUnlessListed("b");
  listing.addUnlessListed("a");
  ASSERT_EQ(listing.count(), 2u);
  EXPECT_EQ(listing.row(0), "b");
}

TEST(TrackListing, ABatchOfChangesNotifiesOnceAtItsEnd) {
  TrackListing listing;
  int notifications = 0;
  listing.setOnChanged([&] { ++notifications; });
  listing.addUnlessListed("kept");
  ASSERT_EQ(notifications, 1);

  {
    const TrackListing::ChangeBatch outer(listing);
    listing.addUnlessListed("one");
    {
      const TrackListing::ChangeBatch inner(listing);
      listing.addUnlessListed("two");
      listing.setSelected(0, true);
    }
    EXPECT_EQ(notifications, 1) << "the inner batch ends inside the outer one";
    listing.addUnlessListed("three");
  }
  EXPECT_EQ(notifications, 2);
  EXPECT_EQ(listing.count(), 4u);

  {
    const TrackListing::ChangeBatch nothingNew(listing);
    listing.addUnlessListed("one");
    // Row 0 was already selected in the inner batch above, so this changes nothing.
    listing.setSelected(0, true);
  }
  EXPECT_EQ(notifications, 2) << "a batch that changed nothing says nothing";
  listing.setSelected(1, true);
  EXPECT_EQ(notifications, 3) << "after the batch each change notifies again";
}

}  // namespace
}  // namespace tonvik
