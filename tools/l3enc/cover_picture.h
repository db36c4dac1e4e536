// The picture of --picture, read for the MP3's APIC frame. A picture that
// cannot be used never fails the run: the front end passes the disc's
// cover whenever it has one, and an MP3 without it is still the job done.
// Called once by the encoding run, before the tag is made.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace tonvik::l3enc {

// Far beyond any front cover a player shows; a larger file is most likely
// not the picture meant, and would bloat every MP3 of the disc.
inline constexpr std::size_t kMaxPictureBytes = std::size_t{16} << 20;

struct CoverPicture {
  std::string mimeType;  // "image/jpeg" or "image/png", from the bytes
  std::string bytes;
};

struct PictureLoad {
  std::optional<CoverPicture> picture;
  std::string note;  // why there is none, when there is none
};

// Only a regular file is read (opened without waiting, so a named pipe in
// its place cannot hang the run), and only a JPEG or PNG of at most
// kMaxPictureBytes is taken.
PictureLoad loadCoverPicture(const std::string& path);

}  // namespace tonvik::l3enc
