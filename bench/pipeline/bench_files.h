// Where the benchmarks' files go and what they must find there afterwards,
// for both bench programs.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tonvik::bench {

// The directory made absolute and normal, ending in "/".
std::string DirWithSlash(const std::filesystem::path& dir);

// "no MP3 PATH" for the first WAV whose MP3 in mp3Dir is missing or empty;
// "" when every one is there.
std::string MissingMp3(const std::vector<std::string>& wavs, const std::string& mp3Dir);

}  // namespace tonvik::bench
