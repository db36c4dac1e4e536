// The two guarded moves every cache entry needs: replacing a file whole
// (written beside it, synced, renamed), and reading one back without
// blocking on whatever lies in its place and never more than an entry can
// be. The disc cache and the proof lookup's AccurateRip and CTDB entries
// use them; no state, any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tonvik {

// All or nothing: a reader sees the old file or the whole new one (0600),
// and after a crash the new one is on the disk once this has returned.
// Missing directories down to `directory` (ending in "/") are made 0700.
// 0, or the errno.
int ReplaceCacheFile(const std::string& directory, const std::string& name, std::string_view bytes);

struct CacheFileRead {
  std::optional<std::string> bytes;
  // Why a file that is there was not read, one line naming `what` and the
  // path: not a regular file, too large, unreadable. "" when read and when
  // there is no such file.
  std::string reason;
};

// `what` names the entry in the reason: "disc cache entry".
CacheFileRead ReadCacheFile(const std::string& path, std::size_t maxBytes, const std::string& what);

}  // namespace tonvik
