// Opening a drive or an image. libcdio 2.1 misreads some images, or is
// harmed by them; those are refused here before it is asked (see
// cue_check.cpp and toc_check.cpp), or right after it has opened them
// (image_extent.h). Its other quirk is mended: a .toc's FILE names are
// opened relative to the current directory, so the process moves into the
// image's directory before libcdio parses it.
#include "tools/leech/disc_source.h"

#include "tools/leech/cue_check.h"
#include "tools/leech/image_extent.h"
#include "tools/leech/library_log.h"
#include "tools/leech/toc_check.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace leech {
namespace fs = std::filesystem;
namespace {

std::string lowerExtension(const fs::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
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
  // The one file libcdio reads a .cue's or .toc's audio sectors from.
  fs::path audioFile;

  if (fs::is_regular_file(status)) {
    source.isImage = true;
    const std::string ext = lowerExtension(absolute);
    std::string problem;
    if (ext == ".cue") {
      driver = DRIVER_BINCUE;
      problem = checkCueSheet(absolute);
      audioFile = binBesideCue(absolute);
    } else if (ext == ".toc") {
      driver = DRIVER_CDRDAO;
      problem = checkTocSheet(absolute);
      audioFile = tocAudioFile(absolute);
    } else if (ext == ".nrg") {
      driver = DRIVER_NRG;
    } else {
      problem = drive + " is neither a CD drive nor a disc image (.cue, .toc, .nrg)";
    }
    if (!problem.empty()) {
      error = problem;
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
  if (!audioFile.empty()) {
    error = imageShortfall(source.cdio.get(), audioFile, drive);
    if (!error.empty()) return std::nullopt;
  }
  return source;
}

}  // namespace leech
