/*
 * Keeps the waiting entries in order, together with three tallies that answer whether a path or an
 * MP3 is already taken. Append and remove update the entries and the tallies in step, then send a
 * change notice. The tallies must match the entries exactly, since the lookups trust them without
 * looking at the entries.
 */
#include "encoding/encoding_list.h"

#include <algorithm>
#include <filesystem>

#include "sessions/split_path.h"

namespace tonvik {

std::optional<std::size_t> EncodingList::indexOf(EntryId id) const {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].id == id) return i;
  return std::nullopt;
}

std::vector<std::string> EncodingList::paths() const {
  std::vector<std::string> all;
  for (const Entry& e : entries_) all.push_back(e.path);
  return all;
}

void EncodingList::countIn(Counts& counts, const std::string& key) {
  ++counts[key];
}

// A key leaves the map when its count falls to zero, because the lookups test only whether the key
// is present.
void EncodingList::countOut(Counts& counts, const std::string& key) {
  const auto found = counts.find(key);
  if (found != counts.end() && --found->second == 0) counts.erase(found);
}

void EncodingList::countMp3(const Entry& entry, bool in) {
  const bool ownPath = !entry.output.mp3Path.empty();
  Counts& counts = ownPath ? mp3PathCounts_ : mp3NameCounts_;
  const std::string key = ownPath ? Mp3Key(entry.output.mp3Path) : SplitPath(entry.path).name;
  if (in)
    countIn(counts, key);
  else
    countOut(counts, key);
}

bool EncodingList::encodesTo(const std::string& mp3Path, const std::string& outDir) const {
  if (hasMp3Path(mp3Path)) return true;
  // The file name less ".mp3" is the only name whose MP3 in the output
  // directory this can be.
  const std::string key = Mp3Key(mp3Path);
  const std::string file = std::filesystem::path(key).filename().string();
  constexpr std::string_view kSuffix = ".mp3";
  if (!file.ends_with(kSuffix)) return false;
  const std::string name = file.substr(0, file.size() - kSuffix.size());
  // The name alone is not enough: with "take1" waiting, a take1.mp3 in another folder than outDir
  // must not match, so the whole keys are compared.
  return hasMp3Name(name) && Mp3Key(Mp3PathFor(name, outDir)) == key;
}

EntryId EncodingList::append(std::string path, EntryOutput output) {
  const EntryId id = nextId_++;
  // Counted before the path is moved into the entry, which would leave nothing reliable to count.
  countIn(pathCounts_, path);
  entries_.push_back({std::move(path), std::move(output), id, false});
  countMp3(entries_.back(), true);
  changed({ListChange::Kind::Appended, entries_.size() - 1});
  return id;
}

void EncodingList::remove(std::size_t index) {
  const Entry& entry = entries_.at(index);
  // Both tallies read the entry through a reference that the erase below invalidates, so they come
  // first.
  countOut(pathCounts_, entry.path);
  countMp3(entry, false);
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
  changed({ListChange::Kind::Removed, index});
}

void EncodingList::removeAll() {
  if (entries_.empty()) return;
  entries_.clear();
  pathCounts_.clear();
  mp3NameCounts_.clear();
  mp3PathCounts_.clear();
  changed({ListChange::Kind::RemovedAll, 0});
}

void EncodingList::setSelected(std::size_t index, bool selected) {
  if (entries_.at(index).selected == selected) return;
  entries_[index].selected = selected;
  changed({ListChange::Kind::SelectionChanged, index});
}

std::size_t EncodingList::selectedCount() const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.selected; }));
}

void EncodingList::changed(ListChange change) {
  // Stored before the call, so the callback can already read which change it is told of.
  lastChange_ = change;
  if (onChanged_) onChanged_();
}

}  // namespace tonvik
