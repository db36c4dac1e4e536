/*
 * Measures the audio file in whole sectors and walks the audio tracks in disc order, stopping at
 * the first that reaches beyond it. Only a proven shortfall yields a text. A size, track number or
 * position that cannot be had counts as no complaint.
 */
#include "tools/leech/image_extent.h"

#include <system_error>

namespace leech {

std::string imageShortfall(CdIo_t* cdio, const std::filesystem::path& audioFile,
                           const std::string& drive) {
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(audioFile, ec);
  if (ec) return {};
  // Rounded down, so a partial sector at the end does not count: 2352000 bytes hold 1000 sectors,
  // numbered 0 to 999.
  const long long held = static_cast<long long>(bytes / CDIO_CD_FRAMESIZE_RAW);

  const track_t first = cdio_get_first_track_num(cdio);
  const track_t count = cdio_get_num_tracks(cdio);
  const lsn_t leadOut = cdio_get_track_lsn(cdio, CDIO_CDROM_LEADOUT_TRACK);
  if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || leadOut == CDIO_INVALID_LSN)
    return {};
  for (int number = first; number < first + count; ++number) {
    const auto track = static_cast<track_t>(number);
    if (cdio_get_track_format(cdio, track) != TRACK_FORMAT_AUDIO) continue;
    const lsn_t start = cdio_get_track_lsn(cdio, track);
    if (start == CDIO_INVALID_LSN) continue;
    // A data track is not checked itself, but its start still ends the audio track before it.
    const lsn_t next = number + 1 < first + count
                           ? cdio_get_track_lsn(cdio, static_cast<track_t>(number + 1))
                           : leadOut;
    // A track that ends before it starts is a damaged table, not a short
    // image; readDiscToc says so.
    const long long last = next > start ? static_cast<long long>(next) - 1 : start;
    // With 1000 sectors held, a last sector of 999 fits and 1000 does not.
    if (last < held) continue;
    const std::string where = start >= held ? " starts at sector " + std::to_string(start)
                                            : " ends at sector " + std::to_string(last);
    return drive + ": the image is shorter than its table of contents: track " +
           std::to_string(number) + where + ", but " + audioFile.filename().string() + " holds " +
           std::to_string(held) + " sectors";
  }
  return {};
}

}  // namespace leech
