#include "encoding/encoding_list.h"

#include <algorithm>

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

bool EncodingList::contains(const std::string& path) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.path == path; });
}

EntryId EncodingList::append(std::string path) {
  const EntryId id = nextId_++;
  entries_.push_back({std::move(path), id, false});
  changed();
  return id;
}

void EncodingList::remove(std::size_t index) {
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
  changed();
}

void EncodingList::removeAll() {
  if (entries_.empty()) return;
  entries_.clear();
  changed();
}

void EncodingList::setSelected(std::size_t index, bool selected) {
  if (entries_.at(index).selected == selected) return;
  entries_[index].selected = selected;
  changed();
}

std::size_t EncodingList::selectedCount() const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.selected; }));
}

void EncodingList::changed() const {
  if (onChanged_) onChanged_();
}

}  // namespace tonvik
