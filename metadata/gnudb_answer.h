// GnuDB's answers, in the CDDB protocol it keeps from freedb: the reply to
// "cddb query" (which entries match the disc) and to "cddb read" (one
// entry, in the xmcd format). Pure: the bodies come from the HTTP client.
//
// Debian's only CDDB client library, libcddb, was last released in 2009 and
// talks over its own sockets, without our timeouts, cap or User-Agent; the
// protocol is a few kinds of lines, so it is read here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "metadata/disc_metadata.h"

namespace tonvik {

struct CddbMatch {
  std::string category;  // "rock", "misc", ...: with the ID it names the entry
  std::string discId;
  std::string title;     // "Artist / Album", as listed
};

struct CddbQueryAnswer {
  std::vector<CddbMatch> matches;  // empty with no error: no entry for the disc (202)
  bool exact = false;              // 200 or 210; 211 lists inexact matches
  std::string error;               // "answered 409 No handshake", "the answer is not a CDDB reply"
};

CddbQueryAnswer ReadCddbQueryAnswer(std::string_view body);

struct CddbReadAnswer {
  DiscMetadata disc;
  std::string error;
};

// The reply to "cddb read" (210 and the entry); tracks numbered from
// `firstTrack`, the entry's TTITLE0 being the disc's first track.
CddbReadAnswer ReadCddbReadAnswer(std::string_view body, int firstTrack);

// An xmcd entry by itself. DTITLE "Artist / Album" is split at the first
// " / " (an entry without one names the artist only, as freedb did); on a
// various-artists disc each TTITLEn is "Artist / Title". A key split over
// several lines is joined; "\n", "\t" and "\\" are unescaped.
DiscMetadata ReadXmcdEntry(std::string_view text, int firstTrack);

}  // namespace tonvik
