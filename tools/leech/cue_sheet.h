// The few things leech needs to know of a cue sheet before libcdio opens it:
// the files it names and the numbers of its tracks, read the way libcdio 2.1
// reads them (upper-case keywords, first word of a line). A pure reader of
// the sheet's text; the checks on what it found are in cue_check.h.
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace leech {

struct CueFile {
  std::string name;  // as written, relative to the cue's directory unless absolute
  std::string type;  // BINARY, MOTOROLA, WAVE, AIFF, MP3, ...; empty when not given
};

struct CueSheet {
  std::vector<CueFile> files;            // the FILE lines, in order
  std::vector<std::string> textFiles;    // the CDTEXTFILE lines
  std::vector<int> trackNumbers;         // each TRACK line's number, in order
};

CueSheet readCueSheet(std::istream& in);

}  // namespace leech
