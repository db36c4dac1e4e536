#include "metadata/cover_art.h"

#include <algorithm>

namespace tonvik {
namespace {

// A MusicBrainz ID is a UUID; anything else would change the path.
bool plainReleaseId(const std::string& id) {
  return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == '-';
  });
}

}  // namespace

std::string FrontCoverUrl(const std::string& server, const std::string& releaseId) {
  std::string trimmed = server;
  while (!trimmed.empty() && trimmed.back() == '/') trimmed.pop_back();
  return trimmed + "/release/" + releaseId + "/front-500";
}

std::string ImageMimeType(std::string_view bytes) {
  if (bytes.substr(0, 3) == std::string_view("\xff\xd8\xff", 3)) return "image/jpeg";
  if (bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return "image/png";
  return {};
}

CoverArt FetchFrontCover(ServiceClient& service, const std::string& server, const std::string& releaseId,
                         const std::atomic<bool>* cancel) {
  CoverArt cover;
  // A CD stub has no release: there is nothing to ask for.
  if (!plainReleaseId(releaseId)) return cover;
  const std::string& name = service.rules().name;
  const HttpResponse response = service.get(FrontCoverUrl(server, releaseId), cancel);
  if (!response.error.empty()) {
    cover.cancelled = response.cancelled;
    cover.error = response.error;
    return cover;
  }
  // Most releases have no cover art: that is no failure, the files are
  // simply made without one.
  if (response.status == 404) return cover;
  if (response.status != 200) {
    cover.error = AnsweredLine(name, response.status);
    return cover;
  }
  if (response.body.size() > kLargestCover) {
    cover.error = name + ": the front cover is larger than 16 MB";
    return cover;
  }
  const std::string mimeType = ImageMimeType(response.body);
  if (mimeType.empty()) {
    cover.error = name + ": the front cover is not a JPEG or PNG image";
    return cover;
  }
  cover.image = response.body;
  cover.mimeType = mimeType;
  return cover;
}

}  // namespace tonvik
