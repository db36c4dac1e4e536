#include "encoding/encoding_list.h"

#include <algorithm>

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

void EncodingList::countOut(Counts& counts, const std::string& key) {
  const auto found = counts.find(key);
  if (found != counts.end() && --found->second == 0) counts.erase(found);
}

EntryId EncodingList::append(std::string path) {
  const EntryId id = nextId_++;
  countIn(pathCounts_, path);
  countIn(mp3NameCounts_, SplitPath(path).name);
  entries_.push_back({std::move(path), id, false});
  changed({ListChange::Kind::Appended, entries_.size() - 1});
  return id;
}

void EncodingList::remove(std::size_t index) {
  const std::string& path = entries_.at(index).path;
  countOut(pathCounts_, path);
  countOut(mp3NameCounts_, SplitPath(path).name);
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
  changed({ListChange::Kind::Removed, index});
}

void EncodingList::removeAll() {
  if (entries_.empty()) return;
  entries_.clear();
  pathCounts_.clear();
  mp3NameCounts_.clear();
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
  lastChange_ = change;
  if (onChanged_) onChanged_();
}

}  // namespace tonvik
