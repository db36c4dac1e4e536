#include "proof/proof_lookup.h"

#include <algorithm>
#include <utility>

#include "metadata/cache_file.h"
#include "metadata/disc_facts.h"
#include "metadata/disc_ids.h"

namespace tonvik {
namespace {

std::string withSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

std::string withoutSlash(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

bool isLowerHexId(const std::string& id) {
  return id.size() == 8 && std::all_of(id.begin(), id.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// The path names a file in the cache and goes into a URL: only the one
// its IDs make is taken, whoever filled in the facts.
bool usableAccurateRipIds(const DiscFacts::AccurateRipIds& ids) {
  return isLowerHexId(ids.id1) && isLowerHexId(ids.id2) && isLowerHexId(ids.freedb) && ids.tracks >= 1 &&
         ids.tracks <= 99 && ids.path == AccurateRipPath(ids);
}

// Digits, ":" and the "-" of a data track: nothing that could change the
// query it goes into.
bool usableCtdbToc(const std::string& toc) {
  return !toc.empty() && toc.size() < 1000 && std::all_of(toc.begin(), toc.end(), [](char c) {
           return (c >= '0' && c <= '9') || c == ':' || c == '-';
         });
}

std::string accurateRipFileName(const DiscFacts::AccurateRipIds& ids) { return ids.path.substr(ids.path.rfind('/') + 1); }

// One byte over the largest answer tells one too large from one that fits.
ServiceRules rulesFor(const std::string& name, const ProofLookupSettings& settings, std::size_t largestAnswer) {
  return RulesForService(name, settings.contact, settings.limits, largestAnswer + 1);
}

}  // namespace

ServiceRules AccurateRipRules(const ProofLookupSettings& settings) {
  return rulesFor("AccurateRip", settings, kMaxArAnswerBytes);
}

ServiceRules CtdbRules(const ProofLookupSettings& settings) { return rulesFor("CTDB", settings, kMaxCtdbAnswerBytes); }

ArFetch FetchAccurateRip(ServiceClient& client, const ProofLookupSettings& settings, const DiscFacts& facts,
                         const std::atomic<bool>& stopped) {
  const DiscFacts::AccurateRipIds& ids = facts.accurateRip;
  if (!usableAccurateRipIds(ids)) return {std::nullopt, false, "AccurateRip: the grabber gave no IDs for this disc"};
  const std::string directory = withSlash(settings.cacheDir) + "accuraterip/";
  const std::string name = accurateRipFileName(ids);
  // A damaged or foreign entry in the cache is as none: fetched again.
  if (!settings.cacheDir.empty()) {
    const CacheFileRead cached = ReadCacheFile(directory + name, kMaxArAnswerBytes, "AccurateRip cache entry");
    if (cached.bytes)
      if (ArAnswerReading read = ReadAccurateRipAnswer(*cached.bytes, ids.tracks); read.error.empty())
        return {std::move(read.blocks), false, ""};
  }
  if (!settings.online) return {std::nullopt, false, "AccurateRip: online lookup is off and the disc is not in the cache"};

  const HttpResponse response =
      client.get(withoutSlash(settings.accurateRipServer) + "/accuraterip/" + ids.path, &stopped);
  if (!response.error.empty()) return {std::nullopt, false, response.error};
  // The database answers a disc it has no entry for with "not found".
  if (response.status == 404) return {std::nullopt, true, ""};
  if (response.status != 200) return {std::nullopt, false, AnsweredLine("AccurateRip", response.status)};
  ArAnswerReading read = ReadAccurateRipAnswer(response.body, ids.tracks);
  if (!read.error.empty()) return {std::nullopt, false, "AccurateRip: " + read.error};
  // A cache that cannot be written costs the next scan a request, nothing more.
  if (!settings.cacheDir.empty()) (void)ReplaceCacheFile(directory, name, response.body);
  return {std::move(read.blocks), false, ""};
}

CtdbFetch FetchCtdb(ServiceClient& client, const ProofLookupSettings& settings, const DiscFacts& facts,
                    const std::atomic<bool>& stopped) {
  if (!usableCtdbToc(facts.ctdbToc)) return {std::nullopt, "CTDB: the grabber gave no table of contents for it"};
  // Kept by the disc's MusicBrainz ID, as the names are; without one, not kept.
  const bool cacheable = !settings.cacheDir.empty() && IsMusicBrainzDiscId(facts.musicBrainzDiscId);
  const std::string directory = withSlash(settings.cacheDir) + "ctdb/";
  const std::string name = facts.musicBrainzDiscId + ".xml";
  if (cacheable) {
    const CacheFileRead cached = ReadCacheFile(directory + name, kMaxCtdbAnswerBytes, "CTDB cache entry");
    if (cached.bytes)
      if (CtdbAnswerReading read = ReadCtdbAnswer(*cached.bytes); read.error.empty() && read.found)
        return {std::move(read), ""};
  }
  if (!settings.online) return {std::nullopt, "CTDB: online lookup is off and the disc is not in the cache"};

  // Only entries of this very table of contents: the disc CRC of another
  // one (fuzzy=1 offers discs of nearly the same tracks) covers other
  // audio and could never match, which would read as "not accurate".
  const HttpResponse response = client.get(
      withoutSlash(settings.ctdbServer) + "/lookup2.php?version=3&ctdb=1&fuzzy=0&toc=" + facts.ctdbToc, &stopped);
  if (!response.error.empty()) return {std::nullopt, response.error};
  if (response.status != 200) return {std::nullopt, AnsweredLine("CTDB", response.status)};
  CtdbAnswerReading read = ReadCtdbAnswer(response.body);
  if (!read.error.empty()) return {std::nullopt, "CTDB: " + read.error};
  if (cacheable && read.found) (void)ReplaceCacheFile(directory, name, response.body);
  return {std::move(read), ""};
}

struct ProofLookup::Run {
  ProofLookupSettings settings;
  DiscFacts facts;
  std::atomic<bool> stopped{false};
};

struct ProofLookup::Services {
  explicit Services(const ProofLookupSettings& settings)
      : accurateRip(AccurateRipRules(settings)), ctdb(CtdbRules(settings)), contact(settings.contact),
        limits(settings.limits) {}
  bool madeFor(const ProofLookupSettings& settings) const {
    return contact == settings.contact && limits == settings.limits;
  }

  ServiceClient accurateRip;
  ServiceClient ctdb;
  std::string contact;
  HttpLimits limits;
};

ProofLookup::ProofLookup(UiThread& ui, ProofLookupListener& listener)
    : ui_(ui), listener_(listener), alive_(std::make_shared<bool>(true)) {}

ProofLookup::~ProofLookup() {
  *alive_ = false;
  if (current_) current_->stopped = true;
}

void ProofLookup::start(const ProofLookupSettings& settings, const DiscFacts& facts) {
  stop();
  current_ = std::make_shared<Run>();
  current_->settings = settings;
  current_->facts = facts;
  worker_.post([this, run = current_] { lookUp(run); });
}

void ProofLookup::stop() {
  if (current_) current_->stopped = true;
  current_.reset();
}

void ProofLookup::post(const std::shared_ptr<Run>& run, std::function<void(ProofLookupListener&)> say) {
  if (run->stopped) return;
  ui_.post([this, alive = alive_, run, say = std::move(say)] {
    // A later start, a stop or the end of this object silences it.
    if (!*alive || run != current_ || run->stopped) return;
    say(listener_);
  });
}

ProofLookup::Services& ProofLookup::servicesFor(const ProofLookupSettings& settings) {
  if (!services_ || !services_->madeFor(settings)) services_ = std::make_unique<Services>(settings);
  return *services_;
}

void ProofLookup::lookUp(const std::shared_ptr<Run>& run) {
  Services& services = servicesFor(run->settings);
  ArFetch accurateRip = FetchAccurateRip(services.accurateRip, run->settings, run->facts, run->stopped);
  if (run->stopped) return;
  CtdbFetch ctdb = FetchCtdb(services.ctdb, run->settings, run->facts, run->stopped);
  if (run->stopped) return;

  ProofAnswers answers;
  answers.accurateRip = std::move(accurateRip.blocks);
  answers.accurateRipMissing = accurateRip.missing;
  answers.ctdb = std::move(ctdb.answer);
  std::string line = accurateRip.error;
  if (!run->settings.online && !answers.accurateRip && !answers.ctdb)
    line = "Online lookup is off: neither AccurateRip's nor CTDB's entry is in the cache";
  else if (!ctdb.error.empty())
    line += (line.empty() ? "" : "; ") + ctdb.error;
  post(run, [answers = std::move(answers), line](ProofLookupListener& listener) {
    listener.proofAnswers(answers);
    if (!line.empty()) listener.proofStatus(line);
  });
}

}  // namespace tonvik
