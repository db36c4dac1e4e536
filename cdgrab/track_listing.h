// The CD window's list: the rows of the grabber's last listing, shown as
// the grabber wrote them, with the user's selection. After a scan rows 0
// to 5 are its header and row 5 + N is track N. UI thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tonvik {

inline constexpr int kTrackRowOffset = 5;

class TrackListing {
public:
  std::size_t count() const { return rows_.size(); }
  const std::string& row(std::size_t index) const { return rows_.at(index).text; }
  void clear();
  // A row equal to one already listed is dropped, so later rows move up.
  void addUnlessListed(const std::string& text);

  bool isSelected(std::size_t index) const { return rows_.at(index).selected; }
  void setSelected(std::size_t index, bool selected);
  void deselectAll();

  bool isTrackSelected(int track) const;
  void setTrackSelected(int track, bool selected);
  // The lowest selected track; header rows never count.
  std::optional<int> firstSelectedTrack() const;
  std::vector<int> selectedTracks() const;

  void setOnChanged(std::function<void()> onChanged) { onChanged_ = std::move(onChanged); }

private:
  struct Row {
    std::string text;
    bool selected;
  };
  void changed() const;

  std::vector<Row> rows_;
  std::function<void()> onChanged_;
};

}  // namespace tonvik
