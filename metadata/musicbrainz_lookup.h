// Asks MusicBrainz which releases hold a disc: by its disc ID first, and
// when MusicBrainz does not know the ID, by its table of contents (which
// finds releases whose discs have the same track lengths). Blocking; the
// disc lookup's worker calls it. DiscMetadataFromRelease turns the release
// the user chose into the names and IDs the tracks are tagged with.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "metadata/disc_metadata.h"
#include "metadata/musicbrainz_answer.h"
#include "metadata/service_client.h"

namespace tonvik {

struct MusicBrainzLookup {
  std::vector<ReleaseMatch> releases;  // empty with no error: MusicBrainz knows no such disc
  bool stub = false;                   // the one entry is a CD stub, without IDs
  bool byTableOfContents = false;      // the disc ID was unknown; found by the track lengths
  bool cancelled = false;
  std::string error;                   // one line, "MusicBrainz: ..."
};

// `server` is the setting, "https://musicbrainz.org" (a trailing "/" is fine).
MusicBrainzLookup LookUpMusicBrainz(ServiceClient& service, const std::string& server, const DiscFacts& disc,
                                    const std::atomic<bool>* cancel);

// The request addresses, for the lookup and its tests.
std::string MusicBrainzDiscIdUrl(const std::string& server, const std::string& discId);
std::string MusicBrainzTocUrl(const std::string& server, const DiscTableOfContents& toc);
// "1+3+825+150+375+525": first track, last track, lead-out, then each offset.
std::string MusicBrainzTocParameter(const DiscTableOfContents& toc);

// The release's names for this disc: tracks numbered from the disc's first
// track, a track's artist left empty where it is the album's.
DiscMetadata DiscMetadataFromRelease(const ReleaseMatch& release, const DiscTableOfContents& toc);

}  // namespace tonvik
