#include "metadata/lookup_sources.h"

#include <filesystem>
#include <system_error>

#include "metadata/cover_art.h"
#include "metadata/disc_cache.h"
#include "metadata/disc_facts.h"
#include "sessions/program_output.h"

namespace tonvik {
namespace {

ServiceRules rulesFor(const std::string& name, const DiscLookupSettings& settings, std::size_t maxBody) {
  return RulesForService(name, settings.contact, settings.limits, maxBody);
}

}  // namespace

LookupServices::LookupServices(const DiscLookupSettings& settings)
    : musicBrainz(rulesFor("MusicBrainz", settings, settings.limits.maxBodyBytes)),
      gnuDb(rulesFor("GnuDB", settings, settings.limits.maxBodyBytes)),
      // One byte over the largest cover tells a cover too large from one that fits.
      coverArt(rulesFor("Cover Art Archive", settings, kLargestCover + 1)), contact_(settings.contact),
      limits_(settings.limits) {}

bool LookupServices::madeFor(const DiscLookupSettings& settings) const {
  return contact_ == settings.contact && limits_ == settings.limits;
}

bool ReadDiscFactsFromGrabber(const DiscLookupSettings& settings, const std::atomic<bool>& stopped, DiscFacts& facts,
                              std::string& why) {
  ProgramOutputLimits limits;
  limits.deadline = settings.grabberTimeout;
  limits.cancel = &stopped;
  const ProgramOutput answer = RunForOutput(settings.leechProgram, {settings.drive, "ids"}, limits);
  if (!answer.ran) {
    why = answer.error;
    return false;
  }
  if (answer.signal != 0 || answer.exitCode != 0) {
    // Its reasons are the scan's, which the window has shown already.
    why = "the grabber could not read the disc's IDs (" +
          (answer.signal ? "signal " + std::to_string(answer.signal) : "exit code " + std::to_string(answer.exitCode)) +
          ")";
    return false;
  }
  DiscFactsReading reading = ReadDiscFacts(answer.output);
  if (!reading.facts) {
    why = "the grabber's disc IDs cannot be read: " + reading.error;
    return false;
  }
  facts = std::move(*reading.facts);
  return true;
}

// A disc once named is known without asking anyone again, the choice
// among several releases included. A damaged entry is as none.
std::optional<LookupFound> FoundInCache(const DiscLookupSettings& settings, const DiscFacts& facts) {
  const DiscCache cache(settings.cacheDir);
  const CacheLookup lookup = cache.load(facts.musicBrainzDiscId);
  if (!lookup.entry) return std::nullopt;
  return LookupFound{lookup.entry->metadata, cache.coverPath(facts.musicBrainzDiscId),
                     std::string(SourceName(lookup.entry->source))};
}

// Only what a service said or the user typed is kept: a disc named by its
// CD-Text alone is asked about again, since the services may learn of it.
// A cache that cannot be written costs the next rip a lookup, nothing more.
void StoreFoundInCache(const DiscLookupSettings& settings, const DiscFacts& facts, const DiscMetadata& names,
                       MetadataSource source, const std::string& releaseId) {
  CachedDisc entry;
  entry.metadata = names;
  entry.source = source;
  entry.chosenReleaseId = releaseId;
  (void)DiscCache(settings.cacheDir).store(facts.musicBrainzDiscId, entry);
}

void StoreEditedInCache(const DiscLookupSettings& settings, const DiscFacts& facts, const DiscMetadata& edited) {
  const DiscCache cache(settings.cacheDir);
  CachedDisc entry;
  if (std::optional<CachedDisc> before = cache.load(facts.musicBrainzDiscId).entry) entry = std::move(*before);
  entry.metadata = edited;
  entry.source = MetadataSource::Edited;
  (void)cache.store(facts.musicBrainzDiscId, entry);
}

std::string FetchCoverIntoCache(LookupServices& services, const DiscLookupSettings& settings, const DiscFacts& facts,
                                const std::string& releaseId, const std::atomic<bool>& stopped) {
  const CoverArt cover = FetchFrontCover(services.coverArt, settings.coverArtServer, releaseId, &stopped);
  const DiscCache cache(settings.cacheDir);
  if (cover.image.empty()) {
    // No cover for this release (none, or none to be had now): an earlier
    // choice's cover in the cache is not this one's.
    if (!cover.cancelled) {
      std::error_code ignored;
      if (const std::string kept = cache.coverPath(facts.musicBrainzDiscId); !kept.empty())
        std::filesystem::remove(kept, ignored);
    }
    return {};
  }
  if (cache.storeCover(facts.musicBrainzDiscId, cover.image)) return {};
  return cache.coverPath(facts.musicBrainzDiscId);
}

}  // namespace tonvik
