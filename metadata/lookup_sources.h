// The lookup's sources, each one step of the order that DiscLookup keeps:
// thin calls into the grabber, the cache and the services, in the shape
// the order needs. Worker thread; each watches `stopped`.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "metadata/disc_cache_entry.h"
#include "metadata/disc_lookup.h"
#include "metadata/service_client.h"

namespace tonvik {

// One polite client per service, made for the settings they were made
// with; a lookup with other settings makes new ones.
class LookupServices {
public:
  explicit LookupServices(const DiscLookupSettings& settings);
  bool madeFor(const DiscLookupSettings& settings) const;

  ServiceClient musicBrainz;
  ServiceClient gnuDb;
  ServiceClient coverArt;

private:
  std::string contact_;
  HttpLimits limits_;
};

bool ReadDiscFactsFromGrabber(const DiscLookupSettings& settings, const std::atomic<bool>& stopped, DiscFacts& facts,
                              std::string& why);

std::optional<LookupFound> FoundInCache(const DiscLookupSettings& settings, const DiscFacts& facts);
void StoreFoundInCache(const DiscLookupSettings& settings, const DiscFacts& facts, const DiscMetadata& names,
                       MetadataSource source, const std::string& releaseId);
void StoreEditedInCache(const DiscLookupSettings& settings, const DiscFacts& facts, const DiscMetadata& edited);

// The cover's path in the cache, or "" when there is none (a release
// without one, or a download that failed: neither is an error).
std::string FetchCoverIntoCache(LookupServices& services, const DiscLookupSettings& settings, const DiscFacts& facts,
                                const std::string& releaseId, const std::atomic<bool>& stopped);

}  // namespace tonvik
