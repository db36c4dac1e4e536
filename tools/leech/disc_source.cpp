// Opening a drive or an image, with the two ways libcdio 2.1 can misread an
// image mended or refused here:
//  - a .cue's audio is read from the .bin with the cue's base name, whatever
//    its FILE line says; a cue naming another file would be grabbed from the
//    wrong file (or not at all), so that case is refused with a clear message;
//  - a .toc's FILE names are opened relative to the current directory, so the
//    process moves into the image's directory before libcdio parses it.
#include "tools/leech/disc_source.h"

#include "tools/leech/library_log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace leech {
namespace fs = std::filesystem;
namespace {

std::string lowerExtension(const fs::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

// The FILE names of a cue sheet, in order. Quoted names may hold blanks.
std::vector<std::string> cueFileNames(const fs::path& cue) {
  std::vector<std::string> names;
  std::ifstream in(cue);
  std::string line;
  while (std::getline(in, line)) {
    size_t pos = line.find_first_not_of(" \t");
    if (pos == std::string::npos || line.compare(pos, 5, "FILE ") != 0) continue;
    pos = line.find_first_not_of(" \t", pos + 5);
    if (pos == std::string::npos) continue;
    if (line[pos] == '"') {
      const size_t end = line.find('"', pos + 1);
      names.push_back(line.substr(pos + 1, end == std::string::npos ? end : end - pos - 1));
    } else {
      const size_t end = line.find_first_of(" \t\r", pos);
      names.push_back(line.substr(pos, end == std::string::npos ? end : end - pos));
    }
  }
  return names;
}

// The file libcdio will read a cue's audio from: the cue's name with "cue"
// replaced by "bin" (or "CUE" by "BIN").
fs::path binBesideCue(const fs::path& cue) {
  std::string name = cue.string();
  const std::string ext = cue.extension().string();
  name.resize(name.size() - ext.size());
  return name + (ext == ".CUE" ? ".BIN" : ".bin");
}

bool sameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec);
}

std::string checkCue(const fs::path& cue) {
  const std::vector<std::string> names = cueFileNames(cue);
  if (names.empty()) return cue.string() + ": the cue sheet names no FILE";
  if (names.size() > 1)
    return cue.string() + ": the cue sheet names " + std::to_string(names.size()) +
           " FILEs; libcdio reads the audio of a cue from one .bin only, so join them into " +
           binBesideCue(cue).filename().string();
  const fs::path expected = binBesideCue(cue);
  fs::path named = names.front();
  if (named.is_relative()) named = cue.parent_path() / named;
  if (sameFile(expected, named)) return {};
  std::error_code ec;
  if (!fs::exists(named, ec))
    return cue.string() + ": its audio file \"" + names.front() + "\" does not exist";
  return cue.string() + ": its audio file is \"" + names.front() +
         "\", but libcdio reads the audio of a cue from " + expected.filename().string() +
         " beside it; rename the .bin (or the cue) so the two base names match";
}

std::string withLibraryReason(std::string text) {
  const std::string reason = lastLibraryMessage();
  if (!reason.empty()) text += " (" + reason + ")";
  return text;
}

}  // namespace

std::optional<DiscSource> openDiscSource(const std::string& drive, std::string& error) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(drive, ec);
  const fs::file_status status = fs::status(absolute, ec);
  if (!fs::exists(status)) {
    error = "no such device or disc image: " + drive;
    return std::nullopt;
  }

  DiscSource source;
  source.name = drive;
  source.absolutePath = absolute.string();
  driver_id_t driver = DRIVER_DEVICE;

  if (fs::is_regular_file(status)) {
    source.isImage = true;
    const std::string ext = lowerExtension(absolute);
    if (ext == ".cue") {
      driver = DRIVER_BINCUE;
      if (std::string problem = checkCue(absolute); !problem.empty()) {
        error = problem;
        return std::nullopt;
      }
    } else if (ext == ".toc") {
      driver = DRIVER_CDRDAO;
    } else if (ext == ".nrg") {
      driver = DRIVER_NRG;
    } else {
      error = drive + " is neither a CD drive nor a disc image (.cue, .toc, .nrg)";
      return std::nullopt;
    }
    // The image's directory becomes the current one for the rest of the run:
    // libcdio opens a .toc's data files lazily by their relative names.
    fs::current_path(absolute.parent_path(), ec);
    if (ec) {
      error = "cannot enter the directory of " + drive + ": " + ec.message();
      return std::nullopt;
    }
  } else if (!fs::is_block_file(status) && !fs::is_character_file(status)) {
    error = drive + " is neither a CD drive nor a disc image (.cue, .toc, .nrg)";
    return std::nullopt;
  }

  source.cdio.reset(cdio_open(source.absolutePath.c_str(), driver));
  if (!source.cdio) {
    error = withLibraryReason(source.isImage ? "cannot read the disc image " + drive
                                             : "cannot open the CD drive " + drive);
    return std::nullopt;
  }
  return source;
}

}  // namespace leech
