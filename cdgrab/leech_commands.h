// The grabber's four requests (the table of contents, the drive, the disc,
// the grab of one track) and the names of the files a grab leads to. The
// text form of each request ("/C "...leech D t 3 ..." 1>... 2>...") is what
// messages show; the argument list is what runs.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sessions/session_command.h"
#include "settings/settings_startup.h"

namespace tonvik {

struct LeechRequest {
  SessionCommand command;
  std::string title;
};

// verb: "toc", "I" or "D".
LeechRequest BuildLeechQuery(const LiveSettings& settings, const std::string& verb);

// Uses LeechSet.Switches as it stands: call BuildSwitches first. `tags`
// are leech's --tag arguments; the text form leaves them out, as they
// are the names shown beside the listing, not switches to check.
// A non-zero `readOffset` is passed as --read-offset, and shown.
LeechRequest BuildLeechGrab(const LiveSettings& settings, const std::string& baseName, int track,
                            const std::vector<std::string>& tags = {}, int readOffset = 0);

// A base name with "." would send every track to one MP3 (the encoder
// names it up to the first dot); one with "/" would write outside
// TempPath. The message to show for such a name, or nothing.
std::optional<std::string> BaseNameRefusal(const std::string& baseName);

// TempPath + base name + "_0N" below 10, "_N" from 10, ".wav" or ".raw".
std::string LeechedFileName(const LiveSettings& settings, const std::string& baseName, int track);

// The MP3 the encoder will make from that file, in OutPath.
std::string EncodedFileName(const LiveSettings& settings, const std::string& baseName, int track);

}  // namespace tonvik
