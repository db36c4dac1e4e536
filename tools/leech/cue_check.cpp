// What libcdio 2.1 gets wrong with a cue sheet, refused here before it opens
// one:
//  - it reads the audio from the .bin beside the cue, whatever the FILE line
//    names, and reads it as raw little-endian samples whatever its type: a
//    WAVE file would be grabbed header and all, every track shifted;
//  - it writes the last track's length to entry (track count - first track
//    number) of its track table, which lies before the table when the first
//    track's number is above the count (a lone TRACK 99 writes into freed
//    memory); it keeps 99 tracks and the lead-out, and more TRACK lines run
//    past the table;
//  - it opens the files with stdio, where a named pipe blocks for ever.
#include "tools/leech/cue_check.h"

#include "tools/leech/cue_sheet.h"
#include "tools/leech/file_kind.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>

namespace leech {
namespace fs = std::filesystem;
namespace {

constexpr size_t kMaxTracks = 99;

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool sameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec);
}

fs::path besideCue(const fs::path& cue, const std::string& name) {
  const fs::path path = name;
  return path.is_relative() ? cue.parent_path() / path : path;
}

bool startsWithWaveHeader(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  char head[12] = {};
  in.read(head, sizeof head);
  return in.gcount() == sizeof head && std::string(head, 4) == "RIFF" &&
         std::string(head + 8, 4) == "WAVE";
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// The sox command, run in the cue's directory, that turns the cue's audio
// file into the raw little-endian CD samples libcdio reads from the .bin.
std::string soxCommand(const CueFile& file, const std::string& format, bool sameName,
                       const std::string& bin) {
  // Big-endian CD samples only need their bytes swapped: the output takes
  // the input's rate, size and channels. Anything else is converted to CD
  // samples outright.
  const bool motorola = format == "MOTOROLA";
  const std::string raw = motorola ? "-t raw -L" : "-t raw -r 44100 -b 16 -c 2 -e signed -L";
  const std::string input = motorola ? "-t raw -r 44100 -b 16 -c 2 -e signed -B " + quoted(file.name)
                                     : "-t " + lower(format == "WAVE" ? "wav" : format) + " " + quoted(file.name);
  if (!sameName) return "sox " + input + " " + raw + " " + quoted(bin);
  // sox cannot write over its own input.
  const std::string scratch = fs::path(bin).stem().string() + ".raw";
  return "sox " + input + " " + raw + " " + quoted(scratch) + " && mv " + quoted(scratch) + " " +
         quoted(bin);
}

std::string trackProblem(const fs::path& cue, const CueSheet& sheet) {
  const size_t count = sheet.trackNumbers.size();
  if (count == 0) return cue.string() + ": the cue sheet has no TRACK";
  if (count > kMaxTracks)
    return cue.string() + ": the cue sheet has " + std::to_string(count) +
           " tracks; a CD holds at most 99";
  const int first = sheet.trackNumbers.front();
  if (first > static_cast<int>(count))
    return cue.string() + ": its first track is number " + std::to_string(first) + " of only " +
           std::to_string(count) + (count == 1 ? " track" : " tracks") +
           "; libcdio 2.1 cannot open such a cue sheet safely, so number its tracks from 01";
  return {};
}

std::string fileProblem(const fs::path& cue, const CueSheet& sheet) {
  for (const std::string& name : sheet.textFiles) {
    const std::string kind = notARegularFile(besideCue(cue, name));
    if (!kind.empty() && kind != "missing")
      return cue.string() + ": its CD-Text file \"" + name + "\" is " + kind +
             ", not a regular file; leech reads disc images from regular files only";
  }
  const CueFile& file = sheet.files.front();
  const fs::path named = besideCue(cue, file.name);
  const std::string kind = notARegularFile(named);
  if (kind == "missing") return cue.string() + ": its audio file \"" + file.name + "\" does not exist";
  if (!kind.empty())
    return cue.string() + ": its audio file \"" + file.name + "\" is " + kind +
           ", not a regular file; leech reads disc images from regular files only";

  const fs::path bin = binBesideCue(cue);
  const std::string binName = bin.filename().string();
  const std::string type = upper(file.type);
  const bool declaredRaw = type.empty() || type == "BINARY";
  // Kept short: Tonvik shows the first 255 characters of the line, so the
  // cue is named without its folder, where the command is to be run anyway.
  if (!declaredRaw || startsWithWaveHeader(named)) {
    const bool same = sameFile(named, bin);
    const std::string what = declaredRaw ? "a WAVE file (RIFF header)" : type;
    std::string advice = cue.filename().string() + ": \"" + file.name + "\" is " + what +
                         ", but libcdio reads only raw little-endian samples from " + binName +
                         "; in its folder run " +
                         soxCommand(file, declaredRaw ? "WAVE" : type, same, binName);
    if (!same || !declaredRaw) advice += " and set FILE " + quoted(binName) + " BINARY";
    return advice;
  }
  if (sameFile(named, bin)) return {};
  return cue.string() + ": its audio file is \"" + file.name +
         "\", but libcdio reads the audio of a cue from " + binName +
         " beside it; rename the .bin (or the cue) so the two base names match";
}

}  // namespace

fs::path binBesideCue(const fs::path& cue) {
  std::string name = cue.string();
  const std::string ext = cue.extension().string();
  name.resize(name.size() - ext.size());
  return name + (ext == ".CUE" ? ".BIN" : ".bin");
}

std::string checkCueSheet(const fs::path& cue) {
  std::ifstream in(cue);
  const CueSheet sheet = readCueSheet(in);
  if (sheet.files.empty()) return cue.string() + ": the cue sheet names no FILE";
  if (sheet.files.size() > 1)
    return cue.string() + ": the cue sheet names " + std::to_string(sheet.files.size()) +
           " FILEs; libcdio reads the audio of a cue from one .bin only, so join them into " +
           binBesideCue(cue).filename().string();
  if (std::string problem = trackProblem(cue, sheet); !problem.empty()) return problem;
  return fileProblem(cue, sheet);
}

}  // namespace leech
