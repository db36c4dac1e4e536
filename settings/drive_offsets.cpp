#include "settings/drive_offsets.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "base/text_file.h"
#include "settings/file_saving.h"

namespace tonvik {
namespace {

bool storableName(std::string_view name) {
  return name.find_first_of("\t\r\n") == std::string_view::npos;
}

bool inRange(int offset) { return offset >= -kMaxReadOffset && offset <= kMaxReadOffset; }

// "+667", "-12", "0"; nothing else, not even a blank.
std::optional<int> offsetField(std::string_view text) {
  const bool plus = !text.empty() && text.front() == '+';
  if (plus) text.remove_prefix(1);
  if (text.empty() || (plus && text.front() == '-')) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !inRange(value)) return std::nullopt;
  return value;
}

}  // namespace

std::string DriveOffsetsPath(const std::string& startDir) {
  return startDir + kDriveOffsetsFileName;
}

int DriveOffsetTable::OffsetFor(std::string_view vendor, std::string_view model) const {
  for (const Entry& entry : entries_)
    if (entry.vendor == vendor && entry.model == model) return entry.offset;
  return 0;
}

bool DriveOffsetTable::set(const std::string& vendor, const std::string& model, int offset) {
  if (!inRange(offset) || !storableName(vendor) || !storableName(model) || (vendor.empty() && model.empty()))
    return false;
  for (Entry& entry : entries_)
    if (entry.vendor == vendor && entry.model == model) {
      entry.offset = offset;
      return true;
    }
  entries_.push_back({offset, vendor, model});
  return true;
}

void DriveOffsetTable::remove(std::string_view vendor, std::string_view model) {
  std::erase_if(entries_, [&](const Entry& entry) { return entry.vendor == vendor && entry.model == model; });
}

std::string DriveOffsetTable::text() const {
  std::string text;
  for (const Entry& entry : entries_)
    text += std::to_string(entry.offset) + '\t' + entry.vendor + '\t' + entry.model + "\r\n";
  return text;
}

DriveOffsetTable DriveOffsetTable::FromText(std::string_view text) {
  DriveOffsetTable table;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t tab1 = line.find('\t');
    if (tab1 == std::string_view::npos) continue;
    const std::size_t tab2 = line.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos) continue;
    const std::string_view model = line.substr(tab2 + 1);
    const auto offset = offsetField(line.substr(0, tab1));
    // set() refuses a model holding a further tab or a stray CR.
    if (offset) table.set(std::string(line.substr(tab1 + 1, tab2 - tab1 - 1)), std::string(model), *offset);
  }
  return table;
}

DriveOffsetTable LoadDriveOffsets(const std::string& startDir) {
  // A list of drives is a few lines; the cap keeps a huge file or a link
  // to /dev/zero from filling memory, as for tonvik.ini.
  const auto text = ReadFileHead(DriveOffsetsPath(startDir), kSmallFileReadLimit);
  return text ? DriveOffsetTable::FromText(*text) : DriveOffsetTable();
}

std::optional<std::string> SaveDriveOffsets(const std::string& startDir, const DriveOffsetTable& table) {
  const std::string path = DriveOffsetsPath(startDir);
  // No offsets and no file: a user who never set one gets no empty file.
  std::error_code error;
  if (table.entries().empty() && !std::filesystem::exists(std::filesystem::symlink_status(path, error))) return {};
  return SaveFile(path, table.text());
}

}  // namespace tonvik
