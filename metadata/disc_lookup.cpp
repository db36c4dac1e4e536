#include "metadata/disc_lookup.h"

#include <mutex>
#include <optional>

#include "metadata/clean_text.h"
#include "metadata/disc_merge.h"
#include "metadata/gnudb_lookup.h"
#include "metadata/lookup_sources.h"
#include "metadata/musicbrainz_lookup.h"

namespace tonvik {
namespace {

// The disc's CD-Text fills what a service's entry lacks: the album's
// fields, and the tracks it has no title for. A track the entry names
// keeps the entry's artist, empty where it is the album's, rather than
// taking the CD-Text's.
void FillFromCdText(DiscMetadata& names, const DiscMetadata& cdText) {
  DiscMetadata albumOnly = cdText;
  albumOnly.tracks.clear();
  FillEmpty(names, albumOnly);
  for (const auto& [track, fromCdText] : cdText.tracks) {
    TrackMetadata& named = names.tracks[track];
    if (!named.title.empty()) continue;
    named.title = fromCdText.title;
    if (named.artist.empty()) named.artist = fromCdText.artist;
  }
}

}  // namespace

struct DiscLookup::Run {
  DiscLookupSettings settings;
  std::atomic<bool> stopped{false};
  // Written by the worker only; the choice runs after the lookup on it.
  DiscFacts facts;
  bool haveFacts = false;
  std::string onlineNote;  // what went wrong online, for the last line
  // Edits come keystroke by keystroke; only the last waiting one is written.
  std::mutex editsMutex;
  std::optional<DiscMetadata> editsToStore;
};

DiscLookup::DiscLookup(UiThread& ui, DiscLookupListener& listener)
    : ui_(ui), listener_(listener), alive_(std::make_shared<bool>(true)) {}

DiscLookup::~DiscLookup() {
  *alive_ = false;
  if (current_) current_->stopped = true;
}

void DiscLookup::post(const std::shared_ptr<Run>& run, std::function<void(DiscLookupListener&)> say) {
  if (run->stopped) return;
  ui_.post([this, alive = alive_, run, say = std::move(say)] {
    // A later start, a stop or the end of this object silences it.
    if (!*alive || run != current_ || run->stopped) return;
    say(listener_);
  });
}

void DiscLookup::start(const DiscLookupSettings& settings) {
  stop();
  current_ = std::make_shared<Run>();
  current_->settings = settings;
  worker_.post([this, run = current_] { lookUp(run); });
}

void DiscLookup::choose(const ReleaseMatch& release) {
  if (!current_) return;
  worker_.post([this, run = current_, release] { finishWith(run, release, ""); });
}

void DiscLookup::remember(const DiscMetadata& edited) {
  if (!current_) return;
  bool writePending;
  {
    std::lock_guard lock(current_->editsMutex);
    writePending = current_->editsToStore.has_value();
    current_->editsToStore = edited;
  }
  if (!writePending) worker_.post([run = current_] { storeEdits(run); });
}

void DiscLookup::storeEdits(const std::shared_ptr<Run>& run) {
  std::optional<DiscMetadata> edited;
  {
    std::lock_guard lock(run->editsMutex);
    edited.swap(run->editsToStore);
  }
  // Before the disc IDs are known there is no entry to keep them under.
  if (edited && run->haveFacts) StoreEditedInCache(run->settings, run->facts, *edited);
}

void DiscLookup::stop() {
  if (current_) current_->stopped = true;
  current_.reset();
}

LookupServices& DiscLookup::servicesFor(const DiscLookupSettings& settings) {
  if (!services_ || !services_->madeFor(settings)) services_ = std::make_unique<LookupServices>(settings);
  return *services_;
}

void DiscLookup::lookUp(const std::shared_ptr<Run>& run) {
  const DiscLookupSettings& settings = run->settings;
  std::string why;
  if (!ReadDiscFactsFromGrabber(settings, run->stopped, run->facts, why)) {
    post(run, [why](DiscLookupListener& listener) { listener.lookupStatus("No disc names: " + why); });
    return;
  }
  run->haveFacts = true;
  const DiscFacts facts = run->facts;
  post(run, [facts](DiscLookupListener& listener) { listener.lookupFacts(facts); });

  // A disc seen before is known at once, whatever the network does.
  if (std::optional<LookupFound> cached = FoundInCache(settings, facts)) {
    post(run, [found = *cached](DiscLookupListener& listener) {
      listener.lookupFound(found);
      listener.lookupStatus(found.source == "edited" ? "Names from the cache, as edited"
                                                     : "Names from the cache (found on " + found.source + ")");
    });
    return;
  }

  // The disc's own names are shown while the services are asked.
  const bool named = !facts.cdText.albumTitle.empty() || !facts.cdText.tracks.empty();
  if (named)
    post(run, [cdText = facts.cdText](DiscLookupListener& listener) {
      listener.lookupFound({cdText, "", "CD-Text"});
    });

  if (!settings.online) {
    post(run, [named](DiscLookupListener& listener) {
      listener.lookupStatus(named ? "Online lookup is off: names from CD-Text"
                                  : "Online lookup is off, and the disc has no CD-Text");
    });
    return;
  }

  post(run, [](DiscLookupListener& listener) { listener.lookupStatus("Looking the disc up on MusicBrainz..."); });
  const MusicBrainzLookup musicBrainz =
      LookUpMusicBrainz(servicesFor(settings).musicBrainz, settings.musicBrainzServer, facts, &run->stopped);
  if (run->stopped) return;
  if (musicBrainz.releases.size() > 1) {
    post(run, [releases = musicBrainz.releases](DiscLookupListener& listener) {
      listener.lookupOffers(releases);
      listener.lookupStatus("MusicBrainz knows this disc on " + std::to_string(releases.size()) +
                            " releases: choose one");
    });
    return;
  }
  if (musicBrainz.releases.size() == 1) {
    finishWith(run, musicBrainz.releases.front(), musicBrainz.stub ? " (a CD stub)" : "");
    return;
  }
  run->onlineNote = musicBrainz.error;

  post(run, [](DiscLookupListener& listener) { listener.lookupStatus("Looking the disc up on GnuDB..."); });
  const GnuDbLookup gnuDb =
      LookUpGnuDb(servicesFor(settings).gnuDb, settings.gnuDbServer, GnuDbHello(settings.contact), facts, &run->stopped);
  if (run->stopped) return;
  if (gnuDb.disc) {
    DiscMetadata names = *gnuDb.disc;
    FillFromCdText(names, facts.cdText);
    StoreFoundInCache(settings, facts, names, MetadataSource::GnuDb, "");
    const std::string note = run->onlineNote;
    post(run, [names, note](DiscLookupListener& listener) {
      listener.lookupFound({names, "", "GnuDB"});
      listener.lookupStatus("Names from GnuDB" + (note.empty() ? std::string() : " (" + note + ")"));
    });
    return;
  }
  std::string note = run->onlineNote;
  if (!gnuDb.error.empty()) note += (note.empty() ? "" : "; ") + gnuDb.error;
  std::string line = note.empty() ? "MusicBrainz and GnuDB do not know this disc" : note;
  line += named ? ": names from CD-Text" : ": no names";
  post(run, [line](DiscLookupListener& listener) { listener.lookupStatus(line); });
}

void DiscLookup::finishWith(const std::shared_ptr<Run>& run, const ReleaseMatch& release, const std::string& note) {
  if (run->stopped || !run->haveFacts) return;
  const DiscLookupSettings& settings = run->settings;
  DiscMetadata names = DiscMetadataFromRelease(release, run->facts.toc);
  FillFromCdText(names, run->facts.cdText);
  // No cover, or one that cannot be fetched, leaves the names as good.
  const std::string cover = release.releaseId.empty()
                                ? std::string()
                                : FetchCoverIntoCache(servicesFor(settings), settings, run->facts, release.releaseId, run->stopped);
  if (run->stopped) return;
  StoreFoundInCache(settings, run->facts, names, MetadataSource::MusicBrainz, release.releaseId);
  // The service's text, one line of it whatever it holds.
  const std::string line = "Names from MusicBrainz" + note + ": " + CleanText(release.artist) + " - " + CleanText(release.title);
  post(run, [names, cover, line](DiscLookupListener& listener) {
    listener.lookupFound({names, cover, "MusicBrainz"});
    listener.lookupStatus(line);
  });
}

}  // namespace tonvik
