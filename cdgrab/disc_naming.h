// The CD window's side of the disc lookup, on the UI thread: starts it
// when a scan has listed a disc, takes what it learns into the window's
// DiscNames, asks the user to choose when several releases match, keeps
// the user's edits in the cache, and gives each grab its tags, its MP3's
// name and its cover as they stand at that moment.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cdgrab/disc_names.h"
#include "encoding/encoding_list.h"
#include "metadata/disc_lookup.h"
#include "settings/settings_startup.h"

namespace tonvik {

// The window's way of asking which release it is; the answer may come
// later, or never (the dialog cancelled).
class ReleaseChooser {
public:
  virtual ~ReleaseChooser() = default;
  virtual void chooseRelease(const std::vector<ReleaseMatch>& releases, std::function<void(int index)> chosen) = 0;
};

struct DiscNamingParts {
  LiveSettings& settings;
  DiscNames& names;
  UiThread& ui;
  ReleaseChooser& chooser;
  // Told when the facts give the tracks the panel has rows for.
  std::function<void(const std::vector<int>& tracks)> tracksKnown;
  // Told when the grabber has named the disc.
  std::function<void(const DiscFacts& facts)> factsKnown;
};

class DiscNaming : public DiscLookupListener {
public:
  explicit DiscNaming(DiscNamingParts parts);

  // The scan has listed a disc.
  void discScanned();
  // The user asks to choose among the offered releases again.
  void chooseAgain();

  // The grab of `track`: leech's --tag arguments.
  std::vector<std::string> grabTags(int track) const;
  // Where the MP3 of `track` goes and its cover; with the default naming
  // the MP3 keeps its usual name.
  EntryOutput trackOutput(int track) const;
  // Saves the cover once as cover.jpg beside the MP3.
  void saveCoverBeside(const std::string& mp3Path, const EntryOutput& output) const;

  // DiscLookupListener
  void lookupFacts(const DiscFacts& facts) override;
  void lookupFound(const LookupFound& found) override;
  void lookupOffers(const std::vector<ReleaseMatch>& releases) override;
  void lookupStatus(const std::string& line) override;

private:
  DiscLookupSettings lookupSettings() const;

  DiscNamingParts p_;
  int scans_ = 0;
  DiscLookup lookup_;
};

}  // namespace tonvik
