// The encoding list: the queue of input files that the run works through
// from the top, with the selection the list box shows. The main window
// draws it and is told of every change; the CD window appends to it.
// Every entry carries an identifier of its own, so the run knows its job's
// entry wherever the user moves or removes the others. UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "encoding/entry_output.h"

namespace tonvik {

using EntryId = std::uint64_t;

// What one change notice is about, so the list box can follow the list
// step by step instead of being drawn anew on every add.
struct ListChange {
  enum class Kind { Appended, Removed, RemovedAll, SelectionChanged };
  Kind kind = Kind::RemovedAll;
  std::size_t index = 0;  // the entry appended, removed or (de)selected
  bool operator==(const ListChange&) const = default;
};

class EncodingList {
public:
  std::size_t count() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const std::string& entry(std::size_t index) const { return entries_.at(index).path; }
  const EntryOutput& outputAt(std::size_t index) const { return entries_.at(index).output; }
  std::vector<std::string> paths() const;
  EntryId idAt(std::size_t index) const { return entries_.at(index).id; }
  std::optional<std::size_t> indexOf(EntryId id) const;
  bool contains(const std::string& path) const { return pathCounts_.contains(path); }
  // Whether an entry without an MP3 path of its own has `mp3Name` as its
  // name up to its first dot, the name its MP3 takes (Mp3PathFor).
  bool hasMp3Name(const std::string& mp3Name) const { return mp3NameCounts_.contains(mp3Name); }
  // Whether an entry's MP3 path of its own names the file `mp3Path` does.
  bool hasMp3Path(const std::string& mp3Path) const { return mp3PathCounts_.contains(Mp3Key(mp3Path)); }
  // Whether some entry is encoded to `mp3Path`, by a path of its own or by
  // its name in `outDir`; answered from the counts, without a walk.
  bool encodesTo(const std::string& mp3Path, const std::string& outDir) const;

  EntryId append(std::string path, EntryOutput output = {});
  void remove(std::size_t index);
  void removeAll();

  bool isSelected(std::size_t index) const { return entries_.at(index).selected; }
  void setSelected(std::size_t index, bool selected);
  std::size_t selectedCount() const;

  // Called after every change of entries or selection; lastChange() then
  // says which one it was.
  void setOnChanged(std::function<void()> onChanged) { onChanged_ = std::move(onChanged); }
  const ListChange& lastChange() const { return lastChange_; }

private:
  struct Entry {
    std::string path;
    EntryOutput output;
    EntryId id;
    bool selected;
  };
  using Counts = std::unordered_map<std::string, std::size_t>;
  static void countIn(Counts& counts, const std::string& key);
  static void countOut(Counts& counts, const std::string& key);
  // An entry's MP3 is counted by its own path when it has one, else by
  // its name, since the output directory may change while it waits.
  void countMp3(const Entry& entry, bool in);
  void changed(ListChange change);

  std::vector<Entry> entries_;
  // How many entries have each path, each MP3 name and each MP3 path of
  // their own (by Mp3Key), so an add is checked without walking the list.
  Counts pathCounts_;
  Counts mp3NameCounts_;
  Counts mp3PathCounts_;
  ListChange lastChange_;
  EntryId nextId_ = 1;
  std::function<void()> onChanged_;
};

}  // namespace tonvik
