#include "tools/l3enc/cover_picture.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "base/text_file.h"
#include "tools/l3enc/failure.h"

namespace tonvik::l3enc {

namespace {

// The signatures the two formats open with; the name's extension is not
// trusted, since players go by the MIME type the frame declares.
std::optional<std::string> mimeTypeOf(const std::string& bytes) {
  static const char kJpeg[] = "\xFF\xD8\xFF";
  static const char kPng[] = "\x89PNG\r\n\x1A\n";
  if (bytes.compare(0, sizeof kJpeg - 1, kJpeg) == 0) return "image/jpeg";
  if (bytes.compare(0, sizeof kPng - 1, kPng) == 0) return "image/png";
  return std::nullopt;
}

PictureLoad without(const std::string& path, const std::string& why) {
  return {std::nullopt, "the picture " + printable(path) + " " + why + ", so the MP3 has none"};
}

}  // namespace

PictureLoad loadCoverPicture(const std::string& path) {
  struct stat info {};
  const UniqueFd file = OpenRegularFile(path, info);
  if (!file) {
    // OpenRegularFile says only that it did not open; the note says why.
    if (::stat(path.c_str(), &info) != 0) return without(path, std::string("cannot be read (") + std::strerror(errno) + ")");
    if (!S_ISREG(info.st_mode)) return without(path, "is " + kindOfFile(info.st_mode) + ", not a file");
    return without(path, std::string("cannot be opened (") + std::strerror(errno) + ")");
  }
  // One byte past the limit tells a file that is too large, however large
  // it is, without reading it all.
  const std::optional<std::string> bytes = ReadFileAt(file.get(), 0, kMaxPictureBytes + 1);
  if (!bytes) return without(path, std::string("cannot be read (") + std::strerror(errno) + ")");
  if (bytes->size() > kMaxPictureBytes) return without(path, "is larger than 16 MB");
  const std::optional<std::string> mimeType = mimeTypeOf(*bytes);
  if (!mimeType) return without(path, "is neither a JPEG nor a PNG image");
  return {CoverPicture{*mimeType, *bytes}, {}};
}

}  // namespace tonvik::l3enc
