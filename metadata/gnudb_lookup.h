// Asks GnuDB for a disc by its freedb disc ID and table of contents, over
// CDDB's HTTP form: "cddb query", then "cddb read" of the first entry it
// lists. Blocking; the disc lookup's worker calls it after MusicBrainz.
#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "metadata/disc_metadata.h"
#include "metadata/service_client.h"

namespace tonvik {

struct GnuDbLookup {
  std::optional<DiscMetadata> disc;  // none, with no error: GnuDB has no entry for it
  bool exact = false;                // the entry matched the disc ID exactly
  bool cancelled = false;
  std::string error;                 // one line, "GnuDB: ..."
};

// `server` is the setting, "https://gnudb.gnudb.org"; `hello` is GnuDbHello's.
GnuDbLookup LookUpGnuDb(ServiceClient& service, const std::string& server, const std::string& hello,
                        const DiscFacts& disc, const std::atomic<bool>* cancel);

// CDDB's greeting, "user+host+Tonvik+0.55.0", taken from the contact's
// e-mail address (the project's when it is empty or no address).
std::string GnuDbHello(const std::string& contact);

// The request addresses, for the lookup and its tests: offsets in frames,
// the disc's length in whole seconds.
std::string GnuDbQueryUrl(const std::string& server, const std::string& hello, const DiscFacts& disc);
std::string GnuDbReadUrl(const std::string& server, const std::string& hello, const std::string& category,
                         const std::string& discId);

}  // namespace tonvik
