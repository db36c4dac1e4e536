// Whether libcdio 2.1 can open a cue sheet safely and would read the right
// audio from it. disc_source.cpp asks before it hands a .cue to libcdio and
// refuses the image with the one line this returns.
#pragma once

#include <filesystem>
#include <string>

namespace leech {

// The file libcdio 2.1 reads a cue's audio from, whatever its FILE line
// says: the cue's name with "cue" replaced by "bin" (or "CUE" by "BIN").
std::filesystem::path binBesideCue(const std::filesystem::path& cue);

// Empty when the cue may be opened; else the reason, naming the cue.
std::string checkCueSheet(const std::filesystem::path& cue);

}  // namespace leech
