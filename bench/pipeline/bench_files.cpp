/*
 * Builds directory prefixes that names can be appended to directly, and looks on disk for each
 * WAV's MP3.
 */
#include "bench/pipeline/bench_files.h"

#include <system_error>

#include "encoding/encoder_job.h"

namespace tonvik::bench {

std::string DirWithSlash(const std::filesystem::path& dir) {
  std::string text = std::filesystem::absolute(dir).lexically_normal().string();
  if (text.empty() || text.back() != '/') text += '/';
  return text;
}

std::string MissingMp3(const std::vector<std::string>& wavs, const std::string& mp3Dir) {
  for (const std::string& wav : wavs) {
    const std::string mp3 = Mp3PathFor(wav, mp3Dir);
    std::error_code error;
    // On failure file_size returns the largest value, not 0, so a missing file is caught by the
    // error half.
    if (std::filesystem::file_size(mp3, error) == 0 || error) return "no MP3 " + mp3;
  }
  return {};
}

}  // namespace tonvik::bench
