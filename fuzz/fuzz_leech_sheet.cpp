// Fuzzes leech's opening of a disc image from its sheet: the input (after
// a first byte that picks disc.cue, disc.toc or DISC.CUE) is the sheet, in
// a scratch directory that also holds a .bin of 675 sectors beside it, a
// WAVE file, a named pipe and a directory for its FILE lines to name. The
// sheet goes through leech's own checks and, where they let it, to libcdio,
// then through the table of contents and CD-Text readers as a listing would.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/scratch_dir.h"
#include "tools/leech/cd_text.h"
#include "tools/leech/disc_source.h"
#include "tools/leech/disc_toc.h"
#include "tools/leech/library_log.h"
#include "tools/leech/sheet_text.h"

namespace {

using tonvik::fuzz::ScratchDir;
using tonvik::fuzz::WriteScratchFile;

constexpr long kBinSectors = 675;
constexpr const char* kSheetNames[] = {"disc.cue", "disc.toc", "DISC.CUE"};

void makeSparseFile(const std::string& path, off_t size) {
  WriteScratchFile(path, nullptr, 0);
  if (::truncate(path.c_str(), size) != 0) std::abort();
}

// The files a sheet's FILE lines may name, made once per process.
void makeImageFiles() {
  const std::string& dir = ScratchDir();
  makeSparseFile(dir + "disc.bin", kBinSectors * 2352);
  makeSparseFile(dir + "DISC.BIN", kBinSectors * 2352);
  static const std::uint8_t kWaveHead[] = {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E'};
  WriteScratchFile(dir + "wave.wav", kWaveHead, sizeof kWaveHead);
  if (::mkfifo((dir + "pipe.bin").c_str(), 0600) != 0) std::abort();
  if (::mkdir((dir + "folder").c_str(), 0700) != 0) std::abort();
  // libcdio's warnings go to the log leech keeps, not to standard error.
  leech::captureLibraryLog(false);
}

}  // namespace

// libcdio 2.1's cue parser loses a string it copied when a track repeats a
// field (two ISRC lines): a leak of the library's own, which would end every
// run, so leaks from inside it are left to its maintainers.
extern "C" const char* __lsan_default_suppressions() { return "leak:libcdio.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool made = (makeImageFiles(), true);
  (void)made;
  if (size == 0) return 0;
  const std::string sheetPath = ScratchDir() + kSheetNames[data[0] % 3];
  WriteScratchFile(sheetPath, data + 1, size - 1);

  std::string error;
  if (auto source = leech::openDiscSource(sheetPath, error)) {
    if (const auto toc = leech::readDiscToc(source->cdio.get(), sheetPath, error))
      leech::readCdText(source->cdio.get(), *toc);
  }
  ::unlink(sheetPath.c_str());

  // CD-Text values are the sheet's own bytes, so any of them may reach this.
  leech::sheetText(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  return 0;
}
