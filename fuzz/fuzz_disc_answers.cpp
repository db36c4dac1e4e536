// Fuzzes the readers of what the disc lookup takes from outside: the first
// byte picks the reader (MusicBrainz's JSON, CDDB's query and read replies,
// the grabber's disc facts, a cache entry), the rest is the body. None may
// crash or throw, and every name they give must be valid UTF-8, since it
// goes into tags, file names and the window as it stands.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/utf8_text.h"
#include "metadata/disc_cache_entry.h"
#include "metadata/disc_facts.h"
#include "metadata/gnudb_answer.h"
#include "metadata/musicbrainz_answer.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

void checkNames(const tonvik::DiscMetadata& disc) {
  for (const std::string* text : {&disc.albumArtist, &disc.albumTitle, &disc.year, &disc.genre})
    check(tonvik::IsValidUtf8(*text));
  for (const auto& [track, names] : disc.tracks) {
    check(tonvik::IsValidUtf8(names.title));
    check(tonvik::IsValidUtf8(names.artist));
  }
}

const std::string kDiscId = "6IuFjLA2PP1S6zAMGj1CsSp0E3M-";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 5) {
    case 0: {
      const tonvik::MusicBrainzAnswer answer = tonvik::ReadMusicBrainzDiscAnswer(body, kDiscId, 3);
      check(answer.error.empty() || answer.releases.empty());
      for (const tonvik::ReleaseMatch& release : answer.releases) {
        check(tonvik::IsValidUtf8(release.title) && tonvik::IsValidUtf8(release.artist));
        for (const tonvik::TrackNames& track : release.tracks) check(tonvik::IsValidUtf8(track.title));
      }
      break;
    }
    case 1: {
      const tonvik::CddbQueryAnswer answer = tonvik::ReadCddbQueryAnswer(body);
      for (const tonvik::CddbMatch& match : answer.matches) check(tonvik::IsValidUtf8(match.title));
      break;
    }
    case 2:
      checkNames(tonvik::ReadCddbReadAnswer(body, 1).disc);
      break;
    case 3: {
      const tonvik::DiscFactsReading reading = tonvik::ReadDiscFacts(body);
      check(reading.facts.has_value() == reading.error.empty());
      if (reading.facts) checkNames(reading.facts->cdText);
      break;
    }
    default: {
      const tonvik::CacheEntryReading reading = tonvik::ReadCacheEntry(body, kDiscId);
      if (reading.entry) checkNames(reading.entry->metadata);
      break;
    }
  }
  return 0;
}
