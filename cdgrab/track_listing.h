// The CD window's list: the rows of the grabber's last listing, shown as
// the grabber wrote them, with the user's selection. After a scan rows 0
// to 5 are its header and row 5 + N is track N. UI thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace tonvik {

inline constexpr int kTrackRowOffset = 5;

class TrackListing {
public:
  TrackListing() = default;
  // Rows point into texts_, so a copy would point into the original.
  TrackListing(const TrackListing&) = delete;
  TrackListing& operator=(const TrackListing&) = delete;

  std::size_t count() const { return rows_.size(); }
  const std::string& row(std::size_t index) const { return *rows_.at(index).text; }
  void clear();
  // A row equal to one already listed is dropped, so later rows move up.
  // The check is a hash look-up: a listing of many rows reads in linear time.
  void addUnlessListed(const std::string& text);

  bool isSelected(std::size_t index) const { return rows_.at(index).selected; }
  void setSelected(std::size_t index, bool selected);
  void deselectAll();

  bool isTrackSelected(int track) const;
  void setTrackSelected(int track, bool selected);
  // The lowest selected track; header rows never count.
  std::optional<int> firstSelectedTrack() const;
  std::vector<int> selectedTracks() const;

  // Called after every change; the window redraws the list from it.
  void setOnChanged(std::function<void()> onChanged) { onChanged_ = std::move(onChanged); }

  // Holds the change notifications back while it lives and sends one when
  // it ends, if anything changed: a listing of many rows is drawn once,
  // not once per row. Batches may nest; the outermost one notifies.
  class ChangeBatch {
  public:
    explicit ChangeBatch(TrackListing& listing);
    ~ChangeBatch();
    ChangeBatch(const ChangeBatch&) = delete;
    ChangeBatch& operator=(const ChangeBatch&) = delete;

  private:
    TrackListing& listing_;
  };

private:
  struct Row {
    const std::string* text;  // its entry in texts_
    bool selected;
  };
  void changed();

  std::unordered_set<std::string> texts_;  // every listed text, once
  std::vector<Row> rows_;
  std::function<void()> onChanged_;
  int batchDepth_ = 0;
  bool changedInBatch_ = false;
};

}  // namespace tonvik
