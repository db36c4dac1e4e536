// One track from disc to file: check the request against the TOC, create the
// part file (so an unwritable place fails before the drive spins), read every
// sector through paranoia, then rename. With -a the first stretch paranoia
// gives up on ends the grab and no file is left; without it such stretches
// are kept as read and listed on standard error once the file is complete.
#include "tools/leech/track_grab.h"

#include "tools/leech/background_sums.h"
#include "tools/leech/cd_text.h"
#include "tools/leech/output_file.h"
#include "tools/leech/paranoia_reader.h"
#include "tools/leech/shifted_audio.h"
#include "tools/leech/stop_signals.h"
#include "tools/leech/track_sums.h"
#include "tools/leech/track_tags.h"

#include <algorithm>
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

// Where the track lies among the disc's audio, for its checksums: the
// drive's sectors of the first and last audio tracks, as the grab reads them.
TrackSumsLayout sumsLayout(const DiscToc& toc, const ParanoiaReader& reader, int track) {
  TrackSumsLayout layout;
  layout.samples = (reader.lastSector() - reader.firstSector() + 1) * kSamplesPerSector;
  int firstAudio = 0, lastAudio = 0;
  for (const TrackEntry& entry : toc.tracks) {
    if (!entry.audio) continue;
    if (firstAudio == 0) firstAudio = entry.number;
    lastAudio = entry.number;
  }
  layout.firstAudio = track == firstAudio;
  layout.lastAudio = track == lastAudio;
  const SectorStretch first = reader.trackSectors(firstAudio);
  const SectorStretch last = reader.trackSectors(lastAudio);
  const SampleRange ctdb = ctdbRange(first.first, last.last + 1);
  const long long trackBegin = static_cast<long long>(reader.firstSector()) * kSamplesPerSector;
  layout.ctdbBegin = static_cast<long>(std::clamp(ctdb.begin - trackBegin, 0LL, static_cast<long long>(layout.samples)));
  layout.ctdbEnd = static_cast<long>(std::clamp(ctdb.end - trackBegin, 0LL, static_cast<long long>(layout.samples)));
  return layout;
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
      ParanoiaReader::open(source.cdio.get(), source.isImage, track, options, stdout, error);
  if (!reader) return failed(track, error);

  const long first = reader->firstSector();
  const long last = reader->lastSector();
  const long total = last - first + 1;
  std::printf("Grabbing track %d: sectors %ld to %ld (%s) into %s\n", track, first, last,
              durationText(total).c_str(), finalName.c_str());
  std::fflush(stdout);

  ShiftedAudio audio(*reader, first, total, options.readOffset);
  BackgroundSums sums(sumsLayout(toc, *reader, track));
  std::vector<SectorStretch> flaws;
  int reportedPercent = -1;
  for (long sector = first; sector <= last; ++sector) {
    const int16_t* samples = audio.next(error);
    if (!samples) return failed(track, error + "; no file written");
    for (const SectorStretch& stretch :
         reader->takeUnverified(audio.firstDiscSector(), audio.lastDiscSector())) {
      if (options.abortOnFailure)
        return failed(track, stretchText(stretch) +
                                 " could not be read and verified after the retries; "
                                 "track aborted (-a), no file written");
      flaws.push_back(stretch);
    }
    sums.add(samples, kSamplesPerSector);
    if (!file->write(samples, kSamplesPerSector, error)) return failed(track, error);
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
              track, stats.readErrors, stats.jitter + stats.fixups, static_cast<long>(flaws.size()),
              finalName.c_str());
  std::printf("track %d: paranoia: reads %ld verifies %ld jitter %ld fixups %ld skips %ld\n", track,
              stats.reads, stats.verifies, stats.jitter, stats.fixups, stats.skips);
  std::printf("track %d: checksums: %s\n", track, checksumsText(sums.finish()).c_str());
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
