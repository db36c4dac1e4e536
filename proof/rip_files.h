// Writes a grab run's rip log and cue sheet beside its MP3s. Called by the
// CD window when a run has ended, on the UI thread (two small files).
#pragma once

#include <optional>
#include <string>

#include "proof/rip_record.h"

namespace tonvik {

// Writes NAME.log and NAME.cue into `directory`, NAME being the album's
// title as the file naming makes a file's name of it ("/" and control
// characters gone, no leading "." or "-", dots made "_", cut to fit), or,
// without a title, `baseName` made safe the same way. The sheet names the
// files from `directory`; it is left out when no track was grabbed.
//
// Each file is written whole beside its name (0644) and renamed onto it,
// so a reader sees the old file or the new one. An earlier log or sheet of
// Tonvik's is replaced; a file of that name that Tonvik did not write
// (another ripper's log, say), or anything but a regular file, is left as
// it is and reported. Nothing, or one line saying what failed.
std::optional<std::string> WriteRipFiles(const RipRecord& record, const std::string& directory,
                                         const std::string& baseName);

}  // namespace tonvik
