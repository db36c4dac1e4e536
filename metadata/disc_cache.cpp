/*
 * Turns a disc ID into file paths and moves entries and covers between those files and their
 * callers. store and storeCover both write through replaceFile, while load and coverPath check
 * what they find before handing it on. The ID becomes part of a file name, so each of these four
 * checks it before building a path. The only state is directory_, which is either empty or ends in
 * a slash; the path joins and makeDirectories rely on that slash.
 */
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

// Every missing directory down to `directory`, each made 0700 as the XDG
// rule asks; existing ones stay as they are. 0, or the errno.
int makeDirectories(const std::string& directory) {
  // The search starts at 1 to skip the root slash. Each later slash ends one directory to make, so
  // the last one is made only because the path ends in a slash: "/home/u/.cache/" tries "/home",
  // "/home/u" and "/home/u/.cache".
  for (std::size_t slash = directory.find('/', 1); slash != std::string::npos; slash = directory.find('/', slash + 1)) {
    const std::string part = directory.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) == 0 || errno == EEXIST) continue;
    return errno;
  }
  struct stat info {};
  // EEXIST is also what mkdir reports when a plain file holds the name, so the final path is
  // checked to be a directory.
  if (::stat(directory.c_str(), &info) != 0) return errno;
  return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    // write may take fewer bytes than asked; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// All or nothing: a reader sees the old file or the whole new one, and
// after a crash the new one is on the disk once rename has returned.
// 0, or the errno.
int replaceFile(const std::string& directory, const std::string& name, std::string_view bytes) {
  if (const int error = makeDirectories(directory)) return error;
  // The temporary file lies in the target directory because rename cannot cross file systems.
  // mkostemp overwrites the six X's in place, so temp then holds the real name for rename and
  // unlink.
  std::string temp = directory + "." + name + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // 0600
  if (fd < 0) return errno;
  // The data is synced before the rename; otherwise a crash could leave the final name on a file
  // whose contents never reached the disk. errno is copied at once, before a later call can change
  // it.
  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  int error = ok ? 0 : errno;
  // close can report a write error of its own, but an earlier error is kept as the one to return.
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temp.c_str(), (directory + name).c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return error;
  }
  // The rename itself lives in the directory.
  if (const UniqueFd dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dir) ::fsync(dir.get());
  return 0;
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
  if (const int error = replaceFile(directory_, name, WriteCacheEntry(discId, entry)))
    return "Cannot write the disc cache entry " + directory_ + name + ": " + systemError(error);
  return std::nullopt;
}

CacheLookup DiscCache::load(const std::string& discId) const {
  if (!IsMusicBrainzDiscId(discId)) return {std::nullopt, notADiscId(discId)};
  if (directory_.empty()) return {};
  const std::string path = directory_ + discId + ".json";
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    // A missing file is the ordinary miss and carries no reason; other failures get one for the
    // log.
    if (errno == ENOENT) return {};
    return {std::nullopt, "Cannot read the disc cache entry " + path + ": " + systemError(errno)};
  }
  const UniqueFd file = OpenRegularFile(path, info);
  if (!file) return {std::nullopt, "The disc cache entry " + path + " is not a regular file"};
  if (static_cast<std::size_t>(info.st_size) > kMaxEntryBytes)
    return {std::nullopt, "The disc cache entry " + path + " is too large to be one"};
  // One byte over the limit tells a file that grew since the stat.
  const auto text = ReadFileAt(file.get(), 0, kMaxEntryBytes + 1);
  if (!text) return {std::nullopt, "Cannot read the disc cache entry " + path + ": " + systemError(errno)};
  if (text->size() > kMaxEntryBytes) return {std::nullopt, "The disc cache entry " + path + " is too large to be one"};
  // The ID goes along so that an entry copied or renamed from another disc's file is refused.
  CacheEntryReading read = ReadCacheEntry(*text, discId);
  if (!read.entry) return {std::nullopt, "The disc cache entry " + path + " is not used: " + read.error};
  return {std::move(read.entry), ""};
}

std::optional<std::string> DiscCache::storeCover(const std::string& discId, std::string_view image) const {
  if (!IsMusicBrainzDiscId(discId)) return "Cannot cache the cover: " + notADiscId(discId);
  if (directory_.empty()) return std::string("Cannot cache the cover: there is no cache directory (HOME is not set)");
  // The extension follows from the bytes, and coverPath later holds the file to the same test.
  const char* extension = imageExtension(image);
  if (!extension) return std::string("Cannot cache the cover: it is not a JPEG or PNG image");
  if (image.size() > kMaxCoverBytes) return std::string("Cannot cache the cover: it is larger than 16 MB");
  const std::string name = discId + extension;
  // The new cover is put in place before the other kind is removed, so a failed write leaves the
  // earlier cover usable.
  if (const int error = replaceFile(directory_, name, image))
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
