// Whether libcdio 2.1 can open a cdrdao .toc safely, and which file it will
// read the audio from. disc_source.cpp asks before it hands a .toc to libcdio
// and refuses the image with the one line checkTocSheet returns.
#pragma once

#include <filesystem>
#include <string>

namespace leech {

// Empty when the .toc may be opened; else the reason, naming the .toc.
std::string checkTocSheet(const std::filesystem::path& toc);

// The file of the .toc's first FILE (or AUDIOFILE, DATAFILE) line, made
// absolute against the .toc's directory: libcdio 2.1 reads every audio
// sector of a .toc image from it, sector N at byte N * 2352. Empty if none.
std::filesystem::path tocAudioFile(const std::filesystem::path& toc);

}  // namespace leech
