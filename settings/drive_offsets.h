// Each drive's read offset in samples, keyed by the vendor and model the
// grabber reports for it, in "drive-offsets" beside tonvik.ini: a list
// keyed by drive fits no fixed line of that file, and an offset the user
// entered is a setting, never something the cache may drop. Loaded at
// start-up and saved with tonvik.ini by the settings dialog. UI thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tonvik {

inline constexpr const char* kDriveOffsetsFileName = "drive-offsets";
// Ten sectors either way: no drive is known to be off by more.
inline constexpr int kMaxReadOffset = 5880;

std::string DriveOffsetsPath(const std::string& startDir);

class DriveOffsetTable {
public:
  struct Entry {
    int offset = 0;
    std::string vendor;
    std::string model;
    bool operator==(const Entry&) const = default;
  };

  // 0 for a drive not listed.
  int OffsetFor(std::string_view vendor, std::string_view model) const;
  // False, and nothing changed, for an offset outside -5880..5880 or a
  // name the file cannot hold (a tab or a line break, or no name at all).
  bool set(const std::string& vendor, const std::string& model, int offset);
  void remove(std::string_view vendor, std::string_view model);
  const std::vector<Entry>& entries() const { return entries_; }

  // Lines "OFFSET<TAB>VENDOR<TAB>MODEL", CR LF after each, in the order
  // the drives were first set.
  std::string text() const;
  // LF or CR LF lines; a damaged line (no number, out of range, the wrong
  // number of fields) is skipped. A drive listed twice keeps its last line.
  static DriveOffsetTable FromText(std::string_view text);

  bool operator==(const DriveOffsetTable&) const = default;

private:
  std::vector<Entry> entries_;
};

// A missing or unreadable file reads as no offsets: every drive at 0.
DriveOffsetTable LoadDriveOffsets(const std::string& startDir);
// Saved as tonvik.ini is (SaveFile); the error names the file and why.
// No offsets where there is no file yet writes none.
std::optional<std::string> SaveDriveOffsets(const std::string& startDir, const DriveOffsetTable& table);

}  // namespace tonvik
