// Whether a disc image holds every audio sector its table of contents
// lists. libcdio reads sector N of a .cue or .toc image at byte N * 2352 of
// one file and does not check that the file reaches that far (an offset
// past 2 GiB even wraps): a track beyond the end would be grabbed as
// silence, or would keep cdio-paranoia retrying for ever. disc_source.cpp
// asks right after libcdio has opened the image.
#pragma once

#include <cdio/cdio.h>

#include <filesystem>
#include <string>

namespace leech {

// Empty when every audio track lies within audioFile; else the reason, a
// line naming the image (drive) and the first track that does not fit.
// A table of contents libcdio could not read is left to readDiscToc.
std::string imageShortfall(CdIo_t* cdio, const std::filesystem::path& audioFile,
                           const std::string& drive);

}  // namespace leech
