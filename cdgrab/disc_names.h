// What the CD window knows of the scanned disc's names, on the UI thread:
// the grabber's facts (disc IDs, table of contents, CD-Text), the album
// and track names the lookup found, the user's edits over them, the cover,
// and the one line that says how the lookup went. The panel shows it and
// edits it; each grab reads it as it stands at that moment.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "metadata/disc_metadata.h"
#include "metadata/musicbrainz_answer.h"

namespace tonvik {

enum class AlbumField { Artist, Title, Year, Genre };
enum class TrackField { Title, Artist };

class DiscNames {
public:
  // A new scan: nothing known.
  void clear();

  void setFacts(DiscFacts facts);
  const std::optional<DiscFacts>& facts() const { return facts_; }

  // What a lookup found replaces what an earlier source found, its cover
  // included; the user's edits stay over it as typed, even those made
  // while it ran.
  void takeFound(const DiscMetadata& found, const std::string& coverFile);
  // Several releases matched: the choice is the user's.
  void offerReleases(std::vector<ReleaseMatch> releases);
  const std::vector<ReleaseMatch>& offeredReleases() const { return offered_; }

  void setStatus(std::string line);
  const std::string& status() const { return status_; }

  // What was found with the user's edits over it.
  const DiscMetadata& metadata() const { return metadata_; }
  const std::string& coverFile() const { return coverFile_; }
  bool edited() const { return edited_; }

  // The user's edits; each one is told to onEdited (the cache keeps them).
  void setAlbumField(AlbumField field, const std::string& value);
  void setTrackField(int track, TrackField field, const std::string& value);

  void setOnChanged(std::function<void()> onChanged) { onChanged_ = std::move(onChanged); }
  void setOnEdited(std::function<void()> onEdited) { onEdited_ = std::move(onEdited); }

private:
  void changed();
  void applyEdits();

  std::optional<DiscFacts> facts_;
  DiscMetadata found_;
  // Keyed by field, so an edit that empties a field is kept as one.
  std::map<AlbumField, std::string> albumEdits_;
  std::map<std::pair<int, TrackField>, std::string> trackEdits_;
  DiscMetadata metadata_;
  std::vector<ReleaseMatch> offered_;
  std::string coverFile_;
  std::string status_;
  bool edited_ = false;
  std::function<void()> onChanged_;
  std::function<void()> onEdited_;
};

}  // namespace tonvik
