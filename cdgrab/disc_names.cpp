/*
 * Keeps a disc's found names and the user's edits apart and derives the shown names from both. A
 * new lookup result or a new edit stores its part, rebuilds metadata_ through applyEdits, then
 * tells the change listener, and the edit listener last.
 */
#include "cdgrab/disc_names.h"

namespace tonvik {
namespace {

std::string& albumFieldOf(DiscMetadata& metadata, AlbumField field) {
  switch (field) {
    case AlbumField::Artist: return metadata.albumArtist;
    case AlbumField::Title: return metadata.albumTitle;
    case AlbumField::Year: return metadata.year;
    case AlbumField::Genre: break;
  }
  return metadata.genre;
}

// Indexing adds an empty entry for a track the lookup did not name, so an edit to it has a place
// to go.
std::string& trackFieldOf(DiscMetadata& metadata, int track, TrackField field) {
  TrackMetadata& names = metadata.tracks[track];
  return field == TrackField::Title ? names.title : names.artist;
}

}  // namespace

void DiscNames::clear() {
  facts_.reset();
  found_ = {};
  albumEdits_.clear();
  trackEdits_.clear();
  metadata_ = {};
  offered_.clear();
  coverFile_.clear();
  status_.clear();
  // Left true, the next disc's first result would be reported as edited.
  edited_ = false;
  changed();
}

void DiscNames::setFacts(DiscFacts facts) {
  facts_ = std::move(facts);
  changed();
}

void DiscNames::takeFound(const DiscMetadata& found, const std::string& coverFile) {
  found_ = found;
  // Each source's cover goes with its names: a release without one has none.
  coverFile_ = coverFile;
  applyEdits();
  changed();
  // Edits sent to the cache while the lookup ran went over the older
  // names; they go again over these.
  if (edited_ && onEdited_) onEdited_();
}

void DiscNames::offerReleases(std::vector<ReleaseMatch> releases) {
  offered_ = std::move(releases);
  changed();
}

void DiscNames::setStatus(std::string line) {
  status_ = std::move(line);
  changed();
}

void DiscNames::setAlbumField(AlbumField field, const std::string& value) {
  // Compared with the shown value, not the found one: after "A" was found and "B" typed, typing
  // "A" again is stored as an edit too.
  if (albumFieldOf(metadata_, field) == value) return;
  albumEdits_[field] = value;
  edited_ = true;
  applyEdits();
  changed();
  if (onEdited_) onEdited_();
}

void DiscNames::setTrackField(int track, TrackField field, const std::string& value) {
  if (trackFieldOf(metadata_, track, field) == value) return;
  trackEdits_[{track, field}] = value;
  edited_ = true;
  applyEdits();
  changed();
  if (onEdited_) onEdited_();
}

// Starts again from found_, so names of an earlier source do not linger under the edits.
void DiscNames::applyEdits() {
  metadata_ = found_;
  for (const auto& [field, value] : albumEdits_) albumFieldOf(metadata_, field) = value;
  for (const auto& [key, value] : trackEdits_) trackFieldOf(metadata_, key.first, key.second) = value;
}

void DiscNames::changed() {
  if (onChanged_) onChanged_();
}

}  // namespace tonvik
