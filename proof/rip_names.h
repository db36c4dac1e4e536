// The names the rip log and the cue sheet give the disc, its tracks and
// their files: the lookup's (or the user's) names before CD-Text's, and
// each file by its path from the directory the log and the sheet lie in.
// Pure; shared by both writers so that they never disagree.
#pragma once

#include <string>

#include "proof/rip_record.h"

namespace tonvik {

// Empty when no source names it. Outside text as it came: the writers
// clean it for their own format.
std::string RipAlbumTitle(const RipRecord& record);
std::string RipAlbumArtist(const RipRecord& record);
std::string RipTrackTitle(const RipRecord& record, const RipTrackRecord& track);
// The track's own artist, empty when it has none of its own (the album
// artist's track).
std::string RipTrackArtist(const RipRecord& record, const RipTrackRecord& track);

// The directory of the record's first file that has one: where the files
// of a run lie, unless the caller says otherwise.
std::string RipFilesDirectory(const RipRecord& record);

// `file` as a path from `directory`, both taken as written ("." and ".."
// resolved without asking the file system): "01 Song.mp3", "CD 2/01
// Song.mp3" below it, "../Other/01 Song.mp3" beside it, as cue sheets
// name their files. A relative file against an absolute directory (or
// the other way round) cannot be placed, and is named by its own name.
std::string RipFileName(const std::string& file, const std::string& directory);

}  // namespace tonvik
