// Which track the grabber is reading and how far it has got, from what it
// writes to LeechOut.tmp during a grab: "Grabbing track 3: sectors ...",
// then "track 3:  42%  sector 1234 of 5678" every 5 %, and at the end
// "track 3: done, ...". Read by the CD window's progress row; UI thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tonvik {

struct LeechProgress {
  int track = 0;
  int percent = 0;  // 0 to 100
  bool operator==(const LeechProgress&) const = default;
};

// The last progress line of the text; nothing when it holds none.
std::optional<LeechProgress> LastLeechProgress(std::string_view text);

// The same from the end of StartDir + LeechOut.tmp; nothing when it is
// missing, not a regular file or holds no progress line.
std::optional<LeechProgress> ReadLeechProgress(const std::string& startDir);

}  // namespace tonvik
