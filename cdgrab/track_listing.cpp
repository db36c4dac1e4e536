#include "cdgrab/track_listing.h"

#include <algorithm>

namespace tonvik {

void TrackListing::clear() {
  rows_.clear();
  changed();
}

void TrackListing::addUnlessListed(const std::string& text) {
  if (std::any_of(rows_.begin(), rows_.end(), [&](const Row& r) { return r.text == text; })) return;
  rows_.push_back({text, false});
  changed();
}

void TrackListing::setSelected(std::size_t index, bool selected) {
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

void TrackListing::changed() const {
  if (onChanged_) onChanged_();
}

}  // namespace tonvik
