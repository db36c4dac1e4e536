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
#include <vector>

namespace tonvik {

using EntryId = std::uint64_t;

class EncodingList {
public:
  std::size_t count() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const std::string& entry(std::size_t index) const { return entries_.at(index).path; }
  std::vector<std::string> paths() const;
  EntryId idAt(std::size_t index) const { return entries_.at(index).id; }
  std::optional<std::size_t> indexOf(EntryId id) const;
  bool contains(const std::string& path) const;

  EntryId append(std::string path);
  void remove(std::size_t index);
  void removeAll();

  bool isSelected(std::size_t index) const { return entries_.at(index).selected; }
  void setSelected(std::size_t index, bool selected);
  std::size_t selectedCount() const;

  // Called after every change of entries or selection.
  void setOnChanged(std::function<void()> onChanged) { onChanged_ = std::move(onChanged); }

private:
  struct Entry {
    std::string path;
    EntryId id;
    bool selected;
  };
  void changed() const;

  std::vector<Entry> entries_;
  EntryId nextId_ = 1;
  std::function<void()> onChanged_;
};

}  // namespace tonvik
