// One track from disc to file: check the request against the TOC, create the
// part file (so an unwritable place fails before the drive spins), read every
// sector through paranoia, then rename. With -a the first stretch paranoia
// gives up on ends the grab and no file is left; without it such stretches
// are kept as read and listed on standard error once the file is complete.
#include "tools/leech/track_grab.h"

#include "tools/leech/cd_text.h"
#include "tools/leech/output_file.h"
#include "tools/leech/paranoia_reader.h"
#include "tools/leech/stop_signals.h"
#include "tools/leech/track_tags.h"

#include <cstdio>

namespace leech {
namespace {

GrabResult failed(int track, const std::string& what) {
  GrabResult result;
  result.outcome = GrabResult::Outcome::Failed;
  result.errorLines.push_back("leech: track " + std::to_string(track) + ": " + what);
  return result;
}

std::string stretchText(const SectorStretch& stretch) {
  return stretch.first == stretch.last
             ? "sector " + std::to_string(stretch.first)
             : "sectors " + std::to_string(stretch.first) + " to " + std::to_string(stretch.last);
}

}  // namespace

GrabResult grabTrack(const DiscSource& source, const DiscToc& toc, int track,
                     const std::string& prefix, const GrabOptions& options) {
  const TrackEntry* entry = toc.find(track);
  if (!entry)
    return failed(track, "no such track on the disc (it has tracks " +
                             std::to_string(toc.firstTrack) + " to " +
                             std::to_string(toc.lastTrack) + ")");
  if (!entry->audio) return failed(track, "a data track, not audio; nothing grabbed");

  installStopHandlers();
  std::string error;
  const std::string finalName = trackFileName(prefix, track, options.raw);
  std::unique_ptr<TrackFile> file = TrackFile::create(
      finalName, options.raw, tagsForTrack(options.tags, readCdText(source.cdio.get(), toc), track),
      error);
  if (!file) return failed(track, error);

  std::unique_ptr<ParanoiaReader> reader =
      ParanoiaReader::open(source.cdio.get(), source.isImage, track, options, error);
  if (!reader) return failed(track, error);

  const long first = reader->firstSector();
  const long last = reader->lastSector();
  const long total = last - first + 1;
  std::printf("Grabbing track %d: sectors %ld to %ld (%s) into %s\n", track, first, last,
              durationText(total).c_str(), finalName.c_str());
  std::fflush(stdout);

  std::vector<SectorStretch> flaws;
  int reportedPercent = -1;
  for (long sector = first; sector <= last; ++sector) {
    const int16_t* samples = reader->readNext(error);
    if (!samples) return failed(track, error + "; no file written");
    for (const SectorStretch& stretch : reader->takeUnverified()) {
      if (options.abortOnFailure)
        return failed(track, stretchText(stretch) +
                                 " could not be read and verified after the retries; "
                                 "track aborted (-a), no file written");
      flaws.push_back(stretch);
    }
    if (!file->write(samples, CDIO_CD_FRAMESIZE_RAW / 4, error)) return failed(track, error);
    const int percent = static_cast<int>((sector - first + 1) * 100 / total);
    if (percent / 5 != reportedPercent / 5) {
      reportedPercent = percent;
      std::printf("track %d: %3d%%  sector %ld of %ld\n", track, percent, sector - first + 1, total);
      std::fflush(stdout);
    }
  }
  if (!file->commit(error)) return failed(track, error);

  const ReadStatistics& stats = reader->statistics();
  std::printf("track %d: done, %ld read errors, %ld corrections, %ld stretches unverified: %s\n",
              track, stats.readErrors, stats.fixups, static_cast<long>(flaws.size()),
              finalName.c_str());
  GrabResult result;
  result.outcome = flaws.empty() ? GrabResult::Outcome::Grabbed
                                 : GrabResult::Outcome::GrabbedWithFlaws;
  // A badly scratched disc can give thousands of stretches; the first few
  // say where, the count says how bad.
  constexpr size_t kListedStretches = 10;
  for (size_t i = 0; i < flaws.size() && i < kListedStretches; ++i)
    result.errorLines.push_back("leech: track " + std::to_string(track) + ": " +
                                stretchText(flaws[i]) + " could not be verified, kept as read");
  if (flaws.size() > kListedStretches)
    result.errorLines.push_back("leech: track " + std::to_string(track) + ": and " +
                                std::to_string(flaws.size() - kListedStretches) +
                                " more unverified stretches");
  if (!flaws.empty())
    result.errorLines.push_back("leech: track " + std::to_string(track) + " written to " +
                                finalName + " with " + std::to_string(flaws.size()) +
                                " unverified stretch(es)");
  return result;
}

}  // namespace leech
