// The cue sheet of a grab run: the disc's tracks in the files they were
// grabbed to, one file a track, each track's gap before it kept at the end
// of the previous file as EAC's "gaps appended" sheets keep it. Pure; the
// CD window writes it beside the MP3s through WriteRipFiles.
#pragma once

#include <string>

#include "proof/rip_record.h"

namespace tonvik {

// The sheet for files named from the directory of the record's first file.
std::string CueSheetText(const RipRecord& record);

// UTF-8 without a byte order mark, LF line ends. Only the tracks that were
// grabbed appear (a sheet naming missing files plays nowhere), under their
// numbers on the disc. REM lines give the freedb and MusicBrainz disc IDs;
// CATALOG, ISRC, TITLE and PERFORMER appear where the disc or the names
// have them.
//
// Cue sheets know no escapes: a string runs from one quote to the next on
// the same line. So every name loses its control characters, and in
// titles and performers a double quote becomes a single one. A file's
// name must stay exact: it is written between double quotes, or between
// single quotes when it holds a double one (libcue and cuetools read both;
// such a name cannot exist on Windows, whose players would not find the
// file anyway). A name holding both quotes or a control character cannot
// be written exactly at all: it is written cleaned as a title is, so that
// the sheet stays whole though that track's file is not found by it.
std::string CueSheetText(const RipRecord& record, const std::string& sheetDirectory);

}  // namespace tonvik
