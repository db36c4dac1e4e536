// Adds one chunk to the end of a finished RIFF file (a WAV libsndfile has
// written and closed) through its open descriptor, and grows the RIFF size
// to match. The track file adds the "ID3 " chunk so.
#pragma once

#include <string>

namespace leech {

// id is the four-character chunk ID. False, with error set ("what: reason"
// without the file name), when a write fails; the file is then no use.
bool appendRiffChunk(int fd, const char* id, const std::string& data, std::string& error);

}  // namespace leech
