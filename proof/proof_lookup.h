// The fetch of a scanned disc's AccurateRip and CTDB entries, off the UI
// thread: each from the cache when it is there, else (online) from its
// server, and kept in the cache once it reads. What is learnt reaches the
// listener on the UI thread, once per start; a failure is one line there,
// never a box, and nothing here holds up a grab. A new start or a stop
// drops what the last start would still say.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/run_seams.h"
#include "metadata/disc_metadata.h"
#include "metadata/http_client.h"
#include "metadata/lookup_worker.h"
#include "metadata/service_client.h"
#include "proof/accuraterip_answer.h"
#include "proof/ctdb_answer.h"

namespace tonvik {

struct ProofLookupSettings {
  bool online = true;
  std::string accurateRipServer = "http://www.accuraterip.com";
  std::string ctdbServer = "http://db.cuetools.net";
  std::string contact;   // for the User-Agent
  std::string cacheDir;  // the disc cache's directory
  HttpLimits limits;
};

struct ProofAnswers {
  // Nothing: not known (the fetch failed, or offline and not cached);
  // never an empty vector.
  std::optional<std::vector<ArBlock>> accurateRip;
  bool accurateRipMissing = false;  // the database has no entry (a 404)
  std::optional<CtdbAnswerReading> ctdb;  // nothing: not known; read, found or not
};

// Called on the UI thread.
class ProofLookupListener {
public:
  virtual ~ProofLookupListener() = default;
  virtual void proofAnswers(const ProofAnswers& answers) = 0;  // once per start
  virtual void proofStatus(const std::string& line) = 0;       // one-line failures
};

class ProofLookup {
public:
  // `ui` must outlive this object or drop its posts once gone (as
  // QtUiThread's poster does).
  ProofLookup(UiThread& ui, ProofLookupListener& listener);
  ~ProofLookup();

  // UI thread. A new disc: what the last start would still say is dropped.
  void start(const ProofLookupSettings& settings, const DiscFacts& facts);
  // Drops what is under way.
  void stop();

private:
  struct Run;
  struct Services;
  void lookUp(const std::shared_ptr<Run>& run);
  void post(const std::shared_ptr<Run>& run, std::function<void(ProofLookupListener&)> say);
  // Worker thread: the clients, made anew only when the settings differ.
  Services& servicesFor(const ProofLookupSettings& settings);

  UiThread& ui_;
  ProofLookupListener& listener_;
  // Read by the posts on the UI thread: false once this object is gone.
  std::shared_ptr<bool> alive_;
  std::shared_ptr<Run> current_;  // UI thread
  // Kept from disc to disc so that the one request a second holds.
  std::unique_ptr<Services> services_;
  LookupWorker worker_;  // last: joined first
};

// The polite clients' rules for each database, with a body cap just over
// the largest answer it can give.
ServiceRules AccurateRipRules(const ProofLookupSettings& settings);
ServiceRules CtdbRules(const ProofLookupSettings& settings);

// Also usable alone (a worker thread, as the offset search's): the cache,
// then (online) the service, the answer kept in the cache once it reads.
struct ArFetch {
  std::optional<std::vector<ArBlock>> blocks;  // nothing: not known
  bool missing = false;                        // a 404: the database has no entry
  std::string error;                           // one line when neither
};
ArFetch FetchAccurateRip(ServiceClient& client, const ProofLookupSettings& settings, const DiscFacts& facts,
                         const std::atomic<bool>& stopped);

// The same for CTDB, by the disc's lookup table of contents; an answer
// that says "not found" is read but not kept, since the disc may be
// submitted later.
struct CtdbFetch {
  std::optional<CtdbAnswerReading> answer;  // nothing: not known
  std::string error;
};
CtdbFetch FetchCtdb(ServiceClient& client, const ProofLookupSettings& settings, const DiscFacts& facts,
                    const std::atomic<bool>& stopped);

}  // namespace tonvik
