/*
 * Keeps the listed rows, their selection and the change notifications. Each text is stored once in
 * texts_ and rows_ points at it, so the two must change together. Mutators report through
 * changed(), which calls the window's callback at once or, inside a ChangeBatch, only notes that
 * something changed.
 */
#include "cdgrab/track_listing.h"

namespace tonvik {

void TrackListing::clear() {
  // Rows go first, because they would dangle once the texts are gone.
  rows_.clear();
  texts_.clear();
  changed();
}

void TrackListing::addUnlessListed(const std::string& text) {
  // Elements of an unordered_set keep their address when it grows, so the
  // row can point at its text instead of holding a second copy.
  const auto [entry, added] = texts_.insert(text);
  if (!added) return;
  rows_.push_back({&*entry, false});
  changed();
}

void TrackListing::setSelected(std::size_t index, bool selected) {
  // at() throws for an index past the end, which makes the unchecked access below valid. Setting
  // the state a row already has sends no notification.
  if (rows_.at(index).selected == selected) return;
  rows_[index].selected = selected;
  changed();
}

void TrackListing::deselectAll() {
  for (Row& r : rows_) r.selected = false;
  changed();
}

namespace {

// The row of a track, or none for a track number below 1.
std::optional<std::size_t> rowOf(int track) {
  if (track < 1) return std::nullopt;
  // Track 1 is row 6.
  return static_cast<std::size_t>(track) + kTrackRowOffset;
}

}  // namespace

bool TrackListing::isTrackSelected(int track) const {
  const auto index = rowOf(track);
  return index && *index < rows_.size() && rows_[*index].selected;
}

void TrackListing::setTrackSelected(int track, bool selected) {
  const auto index = rowOf(track);
  if (index && *index < rows_.size()) setSelected(*index, selected);
}

std::optional<int> TrackListing::firstSelectedTrack() const {
  // Starts at row 6, past the header, so a selected header row is passed over; row 8 gives track
  // 3.
  for (std::size_t i = kTrackRowOffset + 1; i < rows_.size(); ++i)
    if (rows_[i].selected) return static_cast<int>(i) - kTrackRowOffset;
  return std::nullopt;
}

std::vector<int> TrackListing::selectedTracks() const {
  std::vector<int> tracks;
  for (std::size_t i = kTrackRowOffset + 1; i < rows_.size(); ++i)
    if (rows_[i].selected) tracks.push_back(static_cast<int>(i) - kTrackRowOffset);
  return tracks;
}

void TrackListing::changed() {
  if (batchDepth_ > 0) {
    changedInBatch_ = true;
    return;
  }
  if (onChanged_) onChanged_();
}

TrackListing::ChangeBatch::ChangeBatch(TrackListing& listing) : listing_(listing) {
  ++listing_.batchDepth_;
}

TrackListing::ChangeBatch::~ChangeBatch() {
  // With two nested batches the inner one takes the depth from 2 to 1 and leaves the flag for the
  // outer one.
  if (--listing_.batchDepth_ > 0 || !listing_.changedInBatch_) return;
  // Cleared before notifying, so a batch opened by the callback starts with no change noted.
  listing_.changedInBatch_ = false;
  listing_.changed();
}

}  // namespace tonvik
