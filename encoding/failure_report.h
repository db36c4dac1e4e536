// The text of a failed job's report box: the command line and the
// encoder's last two report lines, laid out as the encoder interface says
// and cut at 255 characters. A line of the run's own put before them (the
// job killed by a signal, no MP3 written) must not push the encoder's own
// words out of the box, so with one the command line gives way instead:
// what follows the input's path goes first, so the box still names the
// file, then its middle. Pure text; any thread.
#pragma once

#include <cstddef>
#include <string>

namespace tonvik {

// `added` is empty, or ends in "\n\r"; `input` is the job's input path as
// the command line holds it.
std::string FailureReportText(const std::string& added, const std::string& commandLine, const std::string& input,
                              const std::string& prev, const std::string& last);

// The text with its middle replaced by "..." so that it holds at most
// `limit` bytes, never cutting a UTF-8 character; as it is when it fits.
std::string ShortenInTheMiddle(const std::string& text, std::size_t limit);

}  // namespace tonvik
