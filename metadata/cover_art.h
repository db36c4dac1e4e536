// Fetches a release's front cover from the Cover Art Archive, the 500-pixel
// thumbnail (the archive redirects to the image's host), and accepts it
// only when it is a JPEG or PNG of a sane size. Blocking; the disc lookup's
// worker calls it once the user has chosen a release.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

#include "metadata/service_client.h"

namespace tonvik {

// Covers larger than this are not embedded (l3enc's limit too).
inline constexpr std::size_t kLargestCover = 16u << 20;

struct CoverArt {
  std::string image;     // the bytes; empty with no error: the release has no front cover
  std::string mimeType;  // "image/jpeg" or "image/png"
  bool cancelled = false;
  std::string error;     // one line, "Cover Art Archive: ..."
};

// `server` is the setting, "https://coverartarchive.org"; `releaseId` a
// MusicBrainz release ID. The service's limits should allow kLargestCover.
CoverArt FetchFrontCover(ServiceClient& service, const std::string& server, const std::string& releaseId,
                         const std::atomic<bool>* cancel);

std::string FrontCoverUrl(const std::string& server, const std::string& releaseId);

// "image/jpeg" or "image/png" by the bytes' signature, else "".
std::string ImageMimeType(std::string_view bytes);

}  // namespace tonvik
