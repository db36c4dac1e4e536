// libcdio 2.1 keeps 99 tracks and the lead-out in its track table, and a
// .toc with more TRACK lines runs past it; it opens each FILE with stdio,
// where a named pipe blocks for ever; and a TRACK line without its mode
// leaves the track's sector size 0, which it then divides a file's length
// by (SIGFPE). The .toc is read here only for those three things, the way
// libcdio reads it: keyword first, names in quotes, "//" starts a comment
// anywhere in a line.
#include "tools/leech/toc_check.h"

#include "tools/leech/file_kind.h"

#include <fstream>
#include <vector>

namespace leech {
namespace fs = std::filesystem;
namespace {

constexpr size_t kMaxTracks = 99;

struct TocSheet {
  std::vector<std::string> files;  // as written, in order
  size_t tracks = 0;
  size_t firstTrackWithoutMode = 0;  // 1-based; 0 when every track has one
};

TocSheet readTocSheet(const fs::path& toc) {
  TocSheet sheet;
  std::ifstream in(toc);
  for (std::string line; std::getline(in, line);) {
    // libcdio reads each line as a C string, which ends at a NUL byte, and
    // cuts it at "//" wherever that stands ("TRACK// AUDIO" is "TRACK").
    if (const size_t nul = line.find('\0'); nul != std::string::npos) line.resize(nul);
    if (const size_t comment = line.find("//"); comment != std::string::npos) line.resize(comment);
    const size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos) continue;
    const size_t end = line.find_first_of(" \t\r", start);
    const std::string keyword = line.substr(start, end == std::string::npos ? end : end - start);
    if (keyword == "TRACK") {
      ++sheet.tracks;
      const size_t mode = end == std::string::npos ? end : line.find_first_not_of(" \t\r", end);
      const bool hasMode = mode != std::string::npos;
      if (!hasMode && sheet.firstTrackWithoutMode == 0) sheet.firstTrackWithoutMode = sheet.tracks;
    } else if ((keyword == "FILE" || keyword == "AUDIOFILE" || keyword == "DATAFILE") &&
               end != std::string::npos) {
      const size_t open = line.find('"', end);
      if (open == std::string::npos) continue;
      const size_t close = line.find('"', open + 1);
      if (close != std::string::npos) sheet.files.push_back(line.substr(open + 1, close - open - 1));
    }
  }
  return sheet;
}

fs::path besideToc(const fs::path& toc, const std::string& name) {
  const fs::path path = name;
  return path.is_relative() ? toc.parent_path() / path : path;
}

}  // namespace

std::string checkTocSheet(const fs::path& toc) {
  const TocSheet sheet = readTocSheet(toc);
  if (sheet.tracks > kMaxTracks)
    return toc.string() + ": the table of contents has " + std::to_string(sheet.tracks) +
           " tracks; a CD holds at most 99";
  if (sheet.firstTrackWithoutMode != 0)
    return toc.string() + ": its TRACK line for track " + std::to_string(sheet.firstTrackWithoutMode) +
           " names no mode (AUDIO, MODE1, ...); libcdio 2.1 cannot open such a .toc safely";
  for (const std::string& name : sheet.files) {
    const std::string kind = notARegularFile(besideToc(toc, name));
    if (!kind.empty() && kind != "missing")
      return toc.string() + ": its audio file \"" + name + "\" is " + kind +
             ", not a regular file; leech reads disc images from regular files only";
  }
  return {};
}

fs::path tocAudioFile(const fs::path& toc) {
  const TocSheet sheet = readTocSheet(toc);
  return sheet.files.empty() ? fs::path() : besideToc(toc, sheet.files.front());
}

}  // namespace leech
