// What the disc cache keeps of one disc, and its file's JSON text: the
// names as chosen and edited, where they came from, and the releases that
// were offered, so that a later lookup with several matches picks the
// same release without asking. Pure; the cache (disc_cache.h) does the files.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "metadata/disc_metadata.h"
#include "metadata/musicbrainz_answer.h"

namespace tonvik {

enum class MetadataSource { MusicBrainz, GnuDb, CdText, Edited };

// As the entry stores it and a log line names it: "MusicBrainz", "GnuDB",
// "CD-Text", "edited".
std::string_view SourceName(MetadataSource source);

struct CachedDisc {
  DiscMetadata metadata;
  MetadataSource source = MetadataSource::MusicBrainz;
  std::string chosenReleaseId;        // "" when no MusicBrainz release was chosen
  std::vector<ReleaseMatch> offered;  // may be empty
};

// The entry as its file holds it. Text that is no UTF-8 is written with
// U+FFFD in its place rather than refused.
std::string WriteCacheEntry(const std::string& discId, const CachedDisc& entry);

struct CacheEntryReading {
  std::optional<CachedDisc> entry;
  std::string error;  // why the text is no entry for the disc, "" when read
};

// Every field must be there with its type: a damaged entry is not used at
// all, so that half of an old answer never mixes with a new lookup. An
// entry that names another disc ID is refused too.
CacheEntryReading ReadCacheEntry(std::string_view text, const std::string& discId);

}  // namespace tonvik
