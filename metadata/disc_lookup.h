// The lookup of a scanned disc's names, off the UI thread: the grabber's
// disc IDs and CD-Text, then the cache, MusicBrainz (by disc ID, then by
// table of contents), GnuDB, and the disc's CD-Text, each filling only
// what the ones before left empty; then the front cover. MusicBrainz and
// GnuDB come before CD-Text because their names are curated and carry the
// IDs that must match them, while CD-Text is often cut short or without
// accents; CD-Text still names what they do not.
//
// What it learns reaches the listener on the UI thread, step by step, and
// a failure is one line there, never a box. A new start drops what the
// last one would still say. The grab never waits for any of it.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "base/run_seams.h"
#include "metadata/disc_metadata.h"
#include "metadata/http_client.h"
#include "metadata/lookup_worker.h"
#include "metadata/musicbrainz_answer.h"

namespace tonvik {

class LookupServices;

struct DiscLookupSettings {
  std::string leechProgram;  // the grabber, asked `DRIVE ids`
  std::string drive;
  bool online = true;
  std::string musicBrainzServer;
  std::string gnuDbServer;
  std::string coverArtServer;
  std::string contact;  // for the User-Agent
  std::string cacheDir;
  // Each request's bounds: a stalled server costs no more.
  HttpLimits limits;
  // The grabber reads the disc's CD-Text, which a drive spinning up can
  // take a while to give.
  std::chrono::milliseconds grabberTimeout{std::chrono::seconds(60)};
};

struct LookupFound {
  DiscMetadata metadata;
  std::string coverFile;  // the cover in the cache, or ""
  std::string source;     // "MusicBrainz", "GnuDB", "CD-Text", "the cache"
};

// Called on the UI thread.
class DiscLookupListener {
public:
  virtual ~DiscLookupListener() = default;
  virtual void lookupFacts(const DiscFacts& facts) = 0;
  virtual void lookupFound(const LookupFound& found) = 0;
  // Several releases hold the disc: choose() with one of them.
  virtual void lookupOffers(const std::vector<ReleaseMatch>& releases) = 0;
  virtual void lookupStatus(const std::string& line) = 0;
};

class DiscLookup {
public:
  // `ui` must outlive this object or drop its posts once gone (as
  // QtUiThread's poster does).
  DiscLookup(UiThread& ui, DiscLookupListener& listener);
  ~DiscLookup();

  // UI thread. A new disc: what the last start would still say is dropped.
  void start(const DiscLookupSettings& settings);
  // The user's pick among the offered releases.
  void choose(const ReleaseMatch& release);
  // The names as the user edited them go into the cache.
  void remember(const DiscMetadata& edited);
  // Drops what is under way.
  void stop();

private:
  struct Run;
  void post(const std::shared_ptr<Run>& run, std::function<void(DiscLookupListener&)> say);
  void lookUp(const std::shared_ptr<Run>& run);
  void finishWith(const std::shared_ptr<Run>& run, const ReleaseMatch& release, const std::string& note);
  static void storeEdits(const std::shared_ptr<Run>& run);
  // Worker thread: the clients, made anew only when the settings differ.
  LookupServices& servicesFor(const DiscLookupSettings& settings);

  UiThread& ui_;
  DiscLookupListener& listener_;
  // Read by the posts on the UI thread: false once this object is gone.
  std::shared_ptr<bool> alive_;
  std::shared_ptr<Run> current_;  // UI thread
  // The worker's clients of the services, kept from disc to disc so that
  // their one request a second holds across scans.
  std::unique_ptr<LookupServices> services_;
  LookupWorker worker_;           // last: joined first
};

}  // namespace tonvik
