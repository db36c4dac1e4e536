#include "proof/rip_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "base/text_file.h"
#include "base/unique_fd.h"
#include "base/whole_file.h"
#include "metadata/clean_text.h"
#include "metadata/file_naming.h"
#include "proof/cue_sheet.h"
#include "proof/rip_log.h"
#include "proof/rip_names.h"

namespace tonvik {
namespace {

constexpr std::string_view kMp3Extension = ".mp3";
// Enough of an existing file to see whether Tonvik wrote it.
constexpr std::size_t kOwnMarkBytes = 256;
constexpr mode_t kFileMode = 0644;

// What the first line of each of Tonvik's files starts with.
constexpr std::string_view kLogMark = "Tonvik ";
constexpr std::string_view kLogMarkEnd = " rip log";
constexpr std::string_view kCueMark = "REM COMMENT \"Tonvik ";

std::string withSlash(std::string path) {
  if (path.back() != '/') path += '/';
  return path;
}

// The album's title as the file naming would make it a file's name; the
// base name in its place when there is none.
std::string fileStem(const RipRecord& record, const std::string& baseName) {
  DiscMetadata disc;
  disc.albumTitle = RipAlbumTitle(record);
  if (CleanText(disc.albumTitle).find_first_not_of(' ') == std::string::npos) disc.albumTitle = baseName;
  std::string name = TrackFilePath("%album%", disc, 1, baseName);
  name.resize(name.size() - kMp3Extension.size());
  return name;
}

bool isOurs(std::string_view head, bool isLog) {
  const std::string_view first = head.substr(0, head.find('\n'));
  if (!isLog) return first.starts_with(kCueMark);
  return first.starts_with(kLogMark) && first.ends_with(kLogMarkEnd);
}

// Empty when `path` may be written: nothing is there, or Tonvik's own
// earlier file of that kind.
std::string refusal(const std::string& path, bool isLog) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT ? "" : std::strerror(errno);
  if (!S_ISREG(info.st_mode)) return "it is not a regular file";
  const auto head = ReadFileHead(path, kOwnMarkBytes);
  if (!head) return "it cannot be read";
  return isOurs(*head, isLog) ? "" : "it was not written by Tonvik";
}

std::string writeOne(const std::string& directory, const std::string& name, const std::string& text, bool isLog) {
  const std::string path = directory + name;
  const char* what = isLog ? "the rip log " : "the cue sheet ";
  if (const std::string why = refusal(path, isLog); !why.empty())
    return std::string("Not writing ") + what + path + ": " + why;
  if (const int error = ReplaceFileWhole(directory, path, text, kFileMode))
    return std::string("Cannot write ") + what + path + ": " + std::strerror(error);
  return "";
}

}  // namespace

std::optional<std::string> WriteRipFiles(const RipRecord& record, const std::string& directory,
                                         const std::string& baseName) {
  if (directory.empty()) return std::string("Cannot write the rip log: no directory was given for it");
  const std::string folder = withSlash(directory);
  const std::string stem = fileStem(record, baseName);

  std::string failures = writeOne(folder, stem + ".log", RipLogText(record), true);
  const bool grabbedAny = std::any_of(record.tracks.begin(), record.tracks.end(),
                                      [](const RipTrackRecord& track) { return track.proof && !track.file.empty(); });
  if (grabbedAny) {
    const std::string failed = writeOne(folder, stem + ".cue", CueSheetText(record, folder), false);
    if (!failed.empty()) failures += (failures.empty() ? "" : "; ") + failed;
  }
  if (failures.empty()) return std::nullopt;
  return CleanText(failures);
}

}  // namespace tonvik
