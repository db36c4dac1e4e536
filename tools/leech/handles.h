// Owning handles for the C libraries the grabber drives (libcdio, cdio-paranoia,
// libsndfile, libdiscid), so that every early return on an error path closes
// what was opened, in the right order.
#pragma once

#include <cdio/cdio.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>
#include <discid/discid.h>
#include <sndfile.h>

#include <cstdlib>
#include <memory>

namespace leech {

struct CdioDeleter {
  void operator()(CdIo_t* p) const { cdio_destroy(p); }
};
using CdioHandle = std::unique_ptr<CdIo_t, CdioDeleter>;

// The cdda drive borrows the CdIo_t it was identified on; the CdioHandle
// keeps ownership, so the drive is closed without destroying it.
struct DriveDeleter {
  void operator()(cdrom_drive_t* d) const { cdio_cddap_close_no_free_cdio(d); }
};
using DriveHandle = std::unique_ptr<cdrom_drive_t, DriveDeleter>;

struct ParanoiaDeleter {
  void operator()(cdrom_paranoia_t* p) const { cdio_paranoia_free(p); }
};
using ParanoiaHandle = std::unique_ptr<cdrom_paranoia_t, ParanoiaDeleter>;

struct SndfileDeleter {
  void operator()(SNDFILE* f) const { sf_close(f); }
};
using SndfileHandle = std::unique_ptr<SNDFILE, SndfileDeleter>;

struct DiscIdDeleter {
  void operator()(DiscId* d) const { discid_free(d); }
};
using DiscIdHandle = std::unique_ptr<DiscId, DiscIdDeleter>;

// Strings that libcdio allocates for its caller (MCN, ISRC).
struct CdioStringDeleter {
  void operator()(char* s) const { cdio_free(s); }
};
using CdioString = std::unique_ptr<char, CdioStringDeleter>;

// Message and error buffers that cdio-paranoia hands over to its caller.
struct CddapMessageDeleter {
  void operator()(char* s) const { cdio_cddap_free_messages(s); }
};
using CddapMessage = std::unique_ptr<char, CddapMessageDeleter>;

}  // namespace leech
