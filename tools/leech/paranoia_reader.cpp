// How the grab options reach the library:
//   -b  sectors per low-level read (the drive's nsectors); capped at what
//       cdio-paranoia found safe for the drive unless -o is given;
//   -w  the read buffer in kB: a low-level read never transfers more than
//       fits into it, so it caps -b as well;
//   -r  retries of a low-level read the drive reports failed, done by a thin
//       wrapper around the drive's read function (the library's own fixed
//       retry loop is switched off so that -r is the only count);
//   -s  paranoia's overlap in sectors (cdio_paranoia_overlapset), at most 32;
//   -j  paranoia's retry limit for a stretch it cannot verify;
//   -d  spin-up: one read, then the delay, before the grab (drives only);
//   -o  also skips the drive's "cannot read CD-DA" refusal.
// -m is checked but the library has no setting for it (see leech.inf).
// Paranoia's pass (its cache model, the audio it reads before it compares)
// stays at the library's default of 1200 sectors, as cd-paranoia leaves it
// (see open()).
// cdio-paranoia's callback and the drive's read function take no user
// pointer, so their state lives in this file; one grab runs per process.
#include "tools/leech/paranoia_reader.h"

#include "tools/leech/library_log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <sstream>
#include <unistd.h>

namespace leech {
namespace {

constexpr int kMaxOverlapSectors = 32;  // paranoia's MAX_SECTOR_OVERLAP

struct CallbackState {
  ReadStatistics statistics;
  std::vector<SectorStretch> unverified;
};
CallbackState gCallback;

void addUnverified(long sector) {
  std::vector<SectorStretch>& list = gCallback.unverified;
  if (!list.empty() && sector >= list.back().first && sector <= list.back().last + 1) {
    list.back().last = std::max(list.back().last, sector);
    return;
  }
  list.push_back({sector, sector});
}

void onParanoiaEvent(long position, paranoia_cb_mode_t mode) {
  switch (mode) {
    case PARANOIA_CB_READ:
      ++gCallback.statistics.reads;
      break;
    case PARANOIA_CB_VERIFY:
      ++gCallback.statistics.verifies;
      break;
    case PARANOIA_CB_READERR:
      ++gCallback.statistics.readErrors;
      break;
    case PARANOIA_CB_FIXUP_EDGE:
    case PARANOIA_CB_FIXUP_ATOM:
      ++gCallback.statistics.jitter;
      break;
    case PARANOIA_CB_FIXUP_DROPPED:
    case PARANOIA_CB_FIXUP_DUPED:
    case PARANOIA_CB_REPAIR:
      ++gCallback.statistics.fixups;
      break;
    case PARANOIA_CB_SKIP:
      // position counts 16-bit words from the start of the disc.
      ++gCallback.statistics.skips;
      addUnverified(position / CD_FRAMEWORDS);
      break;
    default:
      break;
  }
}

using ReadFunction = long (*)(cdrom_drive_t*, void*, lsn_t, long);
ReadFunction gLibraryRead = nullptr;
int gSectorRetries = 0;

long readOnce(cdrom_drive_t* d, void* buffer, lsn_t begin, long sectors) {
  for (int attempt = 0; attempt <= gSectorRetries; ++attempt) {
    const long got = gLibraryRead(d, buffer, begin, sectors);
    if (got > 0) return got;
  }
  return -1;
}

// A multi-sector read that keeps failing is tried sector by sector, so the
// readable start of the stretch is kept and paranoia learns exactly where
// the bad sector is.
long readWithRetries(cdrom_drive_t* d, void* buffer, lsn_t begin, long sectors) {
  const long got = readOnce(d, buffer, begin, sectors);
  if (got > 0 || sectors == 1) return got > 0 ? got : -7;
  long done = 0;
  auto* bytes = static_cast<char*>(buffer);
  while (done < sectors &&
         readOnce(d, bytes + done * CDIO_CD_FRAMESIZE_RAW, begin + static_cast<lsn_t>(done), 1) > 0)
    ++done;
  return done > 0 ? done : -7;
}

// For every pass paranoia callocs, and later frees, a pass of audio (2.8 MB)
// and of flags (1.4 MB), besides its growing verified root. Above glibc's
// mmap threshold each is a fresh mapping whose every page the kernel faults
// in and clears, and unmaps again when freed: on the benchmark image that
// was about a third of a grab's time. Served from the heap and not trimmed
// back, the same pages serve pass after pass. 32 MB is the highest
// threshold glibc accepts; the heap then holds about what paranoia's cache
// of passes needs at its fullest.
void keepPassBuffersInTheHeap() {
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
}

int bufferSectors(int bufferKb) { return bufferKb * 1024 / CDIO_CD_FRAMESIZE_RAW; }

}  // namespace

std::unique_ptr<ParanoiaReader> ParanoiaReader::open(CdIo_t* cdio, bool isImage, int track,
                                                     const GrabOptions& options,
                                                     std::FILE* progress, std::string& error) {
  std::unique_ptr<ParanoiaReader> reader(new ParanoiaReader());
  char* identifyMessages = nullptr;
  // LOGIT keeps the library's messages in buffers; PRINTIT would write them
  // to standard error, which Tonvik reads as a failure.
  reader->drive_.reset(cdio_cddap_identify_cdio(cdio, CDDA_MESSAGE_LOGIT, &identifyMessages));
  if (identifyMessages) {
    CddapMessage owned(identifyMessages);
    std::istringstream lines(owned.get());
    for (std::string line; std::getline(lines, line);) noteLibraryMessage(line, false);
  }
  if (!reader->drive_) {
    error = "the drive cannot be used for digital audio";
    return nullptr;
  }
  cdrom_drive_t* d = reader->drive_.get();
  cdio_cddap_verbose_set(d, CDDA_MESSAGE_LOGIT, CDDA_MESSAGE_LOGIT);

  // Paranoia would otherwise guess the byte order from the first audio it
  // reads and may swap a quiet or odd track. Images hold little-endian
  // samples, and MMC drives deliver CD-DA little-endian too.
  d->bigendianp = 0;
  const int opened = cdio_cddap_open(d);
  reader->drainLibraryMessages();
  if (opened != 0) {
    error = "cannot read digital audio from the disc";
    if (!reader->lastLibraryError_.empty()) error += " (" + reader->lastLibraryError_ + ")";
    return nullptr;
  }

  if (!isImage && !options.overrideDetection) {
    cdio_drive_read_cap_t read = 0;
    cdio_drive_write_cap_t write = 0;
    cdio_drive_misc_cap_t misc = 0;
    cdio_get_drive_cap(cdio, &read, &write, &misc);
    const bool known = !(read & (CDIO_DRIVE_CAP_UNKNOWN | CDIO_DRIVE_CAP_ERROR));
    if (known && !(read & CDIO_DRIVE_CAP_READ_CD_DA)) {
      error = "the drive reports that it cannot read digital audio (CD-DA); -o grabs anyway";
      return nullptr;
    }
  }

  const int librarySectors = d->nsectors > 0 ? d->nsectors : options.sectorsPerRead;
  const int requested = std::min(options.sectorsPerRead, bufferSectors(options.bufferKb));
  d->nsectors = options.overrideDetection ? requested : std::min(requested, librarySectors);
  gSectorRetries = options.sectorRetries;
  gLibraryRead = d->read_audio;
  d->read_audio = readWithRetries;
  d->error_retry = 0;

  keepPassBuffersInTheHeap();
  reader->paranoia_.reset(cdio_paranoia_init(d));
  if (!reader->paranoia_) {
    error = "cdio-paranoia could not be started";
    return nullptr;
  }
  cdrom_paranoia_t* p = reader->paranoia_.get();
  // Full verification, but allowed to give up on a stretch after the retry
  // limit: with NEVERSKIP a scratch would make the grab retry for ever.
  cdio_paranoia_modeset(p, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
  const int overlap = std::min(options.jitterSkew, kMaxOverlapSectors);
  cdio_paranoia_overlapset(p, overlap);
  // The pass is only queried (-1), never set. cdio_paranoia_init sizes its
  // sort index for the default pass (1200 sectors in 10.2+2.0.1), and that
  // version writes past the index, into freed memory (seen with valgrind),
  // when the cache model is raised above it; a short pass (27 sectors, say)
  // makes a grab about twice as slow.
  const int passSectors = cdio_paranoia_cachemodel_size(p, -1);
  // Paranoia compares its limit with its retry count only at every fifth
  // failed attempt, so the limit is rounded up to a multiple of five.
  reader->retryLimit_ = std::max(5, (options.jitterRetries + 4) / 5 * 5);

  reader->first_ = cdio_cddap_track_firstsector(d, static_cast<track_t>(track));
  reader->last_ = cdio_cddap_track_lastsector(d, static_cast<track_t>(track));
  reader->drainLibraryMessages();
  if (reader->first_ < 0 || reader->last_ < reader->first_) {
    error = "the drive gives no sectors for track " + std::to_string(track);
    return nullptr;
  }

  if (progress)
    std::fprintf(progress,
                 "Reading %d sectors at a time, overlap %d sectors, %d sectors per pass, "
                 "%d read retries, paranoia retry limit %d\n",
                 d->nsectors, overlap, passSectors, options.sectorRetries, reader->retryLimit_);
  if (!isImage && options.spinUpDelay > 0) {
    std::vector<char> sector(CDIO_CD_FRAMESIZE_RAW);
    cdio_cddap_read(d, sector.data(), reader->first_, 1);
    reader->drainLibraryMessages();
    if (progress) {
      std::fprintf(progress, "Spinning up: waiting %d s\n", options.spinUpDelay);
      std::fflush(progress);
    }
    sleep(static_cast<unsigned>(options.spinUpDelay));
  }

  if (!reader->seek(reader->first_, error)) return nullptr;
  gCallback = CallbackState{};
  return reader;
}

std::vector<SectorStretch> ParanoiaReader::audioSectors() const {
  cdrom_drive_t* d = drive_.get();
  std::vector<SectorStretch> stretches;
  const int tracks = cdio_cddap_tracks(d);
  for (int track = 1; track <= tracks; ++track) {
    if (!cdio_cddap_track_audiop(d, static_cast<track_t>(track))) continue;
    const long first = cdio_cddap_track_firstsector(d, static_cast<track_t>(track));
    const long last = cdio_cddap_track_lastsector(d, static_cast<track_t>(track));
    if (first < 0 || last < first) continue;
    if (!stretches.empty() && stretches.back().last + 1 == first) stretches.back().last = last;
    else stretches.push_back({first, last});
  }
  return stretches;
}

SectorStretch ParanoiaReader::trackSectors(int track) const {
  cdrom_drive_t* d = drive_.get();
  const long first = cdio_cddap_track_firstsector(d, static_cast<track_t>(track));
  const long last = cdio_cddap_track_lastsector(d, static_cast<track_t>(track));
  if (first < 0 || last < first) return {0, -1};
  return {first, last};
}

bool ParanoiaReader::seek(long sector, std::string& error) {
  if (cdio_paranoia_seek(paranoia_.get(), sector, SEEK_SET) < 0) {
    error = "cannot seek to sector " + std::to_string(sector);
    return false;
  }
  next_ = sector;
  return true;
}

ParanoiaReader::~ParanoiaReader() {
  // Paranoia goes before the drive it reads from.
  paranoia_.reset();
  drive_.reset();
}

const int16_t* ParanoiaReader::readNext(std::string& error) {
  errno = 0;
  const int16_t* samples = cdio_paranoia_read_limited(paranoia_.get(), onParanoiaEvent, retryLimit_);
  drainLibraryMessages();
  if (!samples) {
    error = "the drive stopped answering at sector " + std::to_string(next_);
    if (errno == ENOMEDIUM) error += " (the disc was removed)";
    else if (!lastLibraryError_.empty()) error += " (" + lastLibraryError_ + ")";
    return nullptr;
  }
  ++next_;
  return samples;
}

std::vector<SectorStretch> ParanoiaReader::takeUnverified(long first, long last) {
  // Paranoia reads ahead past what is asked for, for its overlap; what it
  // gives up on there is never handed out.
  std::vector<SectorStretch> taken;
  for (SectorStretch stretch : gCallback.unverified) {
    if (stretch.last < first || stretch.first > last) continue;
    stretch.first = std::max(stretch.first, first);
    stretch.last = std::min(stretch.last, last);
    taken.push_back(stretch);
  }
  gCallback.unverified.clear();
  return taken;
}

const ReadStatistics& ParanoiaReader::statistics() const { return gCallback.statistics; }

void ParanoiaReader::drainLibraryMessages() {
  cdrom_drive_t* d = drive_.get();
  if (!d) return;
  CddapMessage errors(cdio_cddap_errors(d));
  CddapMessage messages(cdio_cddap_messages(d));
  if (errors) {
    std::istringstream lines(errors.get());
    for (std::string line; std::getline(lines, line);) {
      if (line.empty()) continue;
      lastLibraryError_ = line;
      noteLibraryMessage(line, true);
    }
  }
  if (messages) {
    std::istringstream lines(messages.get());
    for (std::string line; std::getline(lines, line);) noteLibraryMessage(line, false);
  }
}

}  // namespace leech
