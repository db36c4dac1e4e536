// The disc cache: one file per MusicBrainz disc ID, <id>.json, under the
// user's cache directory, holding the names chosen and edited for that
// disc, with its front cover beside it as <id>.jpg or <id>.png, so that a
// second rip of the disc asks nothing and needs no network. Called from
// the lookup worker thread; it keeps no state, so any thread may use it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "metadata/disc_cache_entry.h"

namespace tonvik {

// $XDG_CACHE_HOME/tonvik/, or $HOME/.cache/tonvik/ when XDG_CACHE_HOME is
// unset, empty or not absolute (the XDG rule: a relative one is ignored).
// Ends in "/"; empty when neither gives an absolute directory.
std::string CacheDirectoryFor(std::string_view xdgCacheHome, std::string_view home);
// The same for this process's environment (HOME, else the password entry).
std::string DefaultCacheDirectory();

struct CacheLookup {
  std::optional<CachedDisc> entry;
  // Why an entry that is there was not used, for a log line: damaged,
  // cut short, too large, not a regular file. "" on a hit and when the
  // disc was never stored.
  std::string reason;
};

class DiscCache {
public:
  // `directory` ends in "/"; empty, nothing is kept and each store fails.
  explicit DiscCache(std::string directory);

  // Replaces the disc's entry, atomically (a file beside it, synced and
  // renamed), creating the directory (0700) when needed. The error line,
  // or nothing when stored; never throws.
  std::optional<std::string> store(const std::string& discId, const CachedDisc& entry) const;
  // Never blocks on what lies in the entry's place and never reads more
  // than an entry can be.
  CacheLookup load(const std::string& discId) const;

  // Keeps the disc's front cover, a JPEG or PNG (checked by its first
  // bytes) of at most kMaxCoverBytes, in place of any earlier one.
  std::optional<std::string> storeCover(const std::string& discId, std::string_view image) const;
  // The kept cover's path, "" when there is none fit to use.
  std::string coverPath(const std::string& discId) const;

  // What the encoder embeds at most; a larger cover is not kept.
  static constexpr std::size_t kMaxCoverBytes = std::size_t{16} << 20;
  // Far more than the names of 99 tracks and a few offered releases.
  static constexpr std::size_t kMaxEntryBytes = std::size_t{1} << 20;

private:
  std::string directory_;
};

}  // namespace tonvik
