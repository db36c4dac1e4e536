#include "metadata/disc_cache.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/text_file.h"
#include "base/unique_fd.h"
#include "metadata/cache_file.h"
#include "metadata/clean_text.h"
#include "metadata/disc_ids.h"

namespace tonvik {
namespace {

constexpr const char* kImageExtensions[] = {".jpg", ".png"};

bool isAbsolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

// The path must not be empty, since back() has no meaning then; the callers test for that first.
std::string withSlash(std::string path) {
  if (path.back() != '/') path += '/';
  return path;
}

std::string systemError(int error) { return std::strerror(error); }

// An ID that is no disc ID came from outside: quoted for the log without
// its control characters.
std::string notADiscId(const std::string& id) { return "\"" + CleanText(id) + "\" is no MusicBrainz disc ID"; }

// ".jpg" or ".png" by the image's first bytes, nullptr for anything else.
const char* imageExtension(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xD8\xFF")) return ".jpg";
  if (bytes.starts_with("\x89PNG\r\n\x1A\n")) return ".png";
  return nullptr;
}

}  // namespace

std::string CacheDirectoryFor(std::string_view xdgCacheHome, std::string_view home) {
  if (isAbsolute(xdgCacheHome)) return withSlash(std::string(xdgCacheHome)) + "tonvik/";
  if (isAbsolute(home)) return withSlash(std::string(home)) + ".cache/tonvik/";
  return {};
}

std::string DefaultCacheDirectory() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  std::string home;
  // An empty HOME counts as unset and falls through to the password entry.
  if (const char* env = std::getenv("HOME"); env && *env)
    home = env;
  else if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
    home = entry->pw_dir;
  // getenv gives a null pointer for an unset variable, and a string_view must not be built from
  // one.
  return CacheDirectoryFor(xdg ? xdg : "", home);
}

// An empty directory stays empty instead of becoming "/", so the methods can recognise that there
// is no cache.
DiscCache::DiscCache(std::string directory) : directory_(directory.empty() ? std::string() : withSlash(std::move(directory))) {}

std::optional<std::string> DiscCache::store(const std::string& discId, const CachedDisc& entry) const {
  if (!IsMusicBrainzDiscId(discId)) return "Cannot cache the disc: " + notADiscId(discId);
  if (directory_.empty()) return std::string("Cannot cache the disc: there is no cache directory (HOME is not set)");
  const std::string name = discId + ".json";
  if (const int error = ReplaceCacheFile(directory_, name, WriteCacheEntry(discId, entry)))
    return "Cannot write the disc cache entry " + directory_ + name + ": " + systemError(error);
  return std::nullopt;
}

CacheLookup DiscCache::load(const std::string& discId) const {
  if (!IsMusicBrainzDiscId(discId)) return {std::nullopt, notADiscId(discId)};
  if (directory_.empty()) return {};
  const std::string path = directory_ + discId + ".json";
  CacheFileRead file = ReadCacheFile(path, kMaxEntryBytes, "disc cache entry");
  if (!file.bytes) return {std::nullopt, std::move(file.reason)};
  CacheEntryReading read = ReadCacheEntry(*file.bytes, discId);
  if (!read.entry) return {std::nullopt, "The disc cache entry " + path + " is not used: " + read.error};
  return {std::move(read.entry), ""};
}

std::optional<std::string> DiscCache::storeCover(const std::string& discId, std::string_view image) const {
  if (!IsMusicBrainzDiscId(discId)) return "Cannot cache the cover: " + notADiscId(discId);
  if (directory_.empty()) return std::string("Cannot cache the cover: there is no cache directory (HOME is not set)");
  const char* extension = imageExtension(image);
  if (!extension) return std::string("Cannot cache the cover: it is not a JPEG or PNG image");
  if (image.size() > kMaxCoverBytes) return std::string("Cannot cache the cover: it is larger than 16 MB");
  const std::string name = discId + extension;
  if (const int error = ReplaceCacheFile(directory_, name, image))
    return "Cannot write the cached cover " + directory_ + name + ": " + systemError(error);
  // A cover of the other kind from before would otherwise still be found.
  for (const char* other : kImageExtensions)
    if (std::strcmp(other, extension) != 0) ::unlink((directory_ + discId + other).c_str());
  return std::nullopt;
}

std::string DiscCache::coverPath(const std::string& discId) const {
  if (!IsMusicBrainzDiscId(discId) || directory_.empty()) return {};
  for (const char* extension : kImageExtensions) {
    const std::string path = directory_ + discId + extension;
    struct stat info {};
    const UniqueFd file = OpenRegularFile(path, info);
    if (!file || static_cast<std::size_t>(info.st_size) > kMaxCoverBytes) continue;
    // Eight bytes cover the longer signature, PNG's; JPEG needs three.
    const auto head = ReadFileAt(file.get(), 0, 8);
    const char* kind = head ? imageExtension(*head) : nullptr;
    // Content and extension must agree: a PNG stored as .jpg is passed over, and the loop goes on
    // to .png.
    if (kind && std::strcmp(kind, extension) == 0) return path;
  }
  return {};
}

}  // namespace tonvik
