// Catches what libcdio logs. Its default handler writes warnings to standard
// error, and Tonvik reads any character there as a failed request; so the
// messages are kept here, echoed to standard output (each distinct line once)
// only where that output is a free log (a grab), and quoted on standard error
// only when a request fails.
#pragma once

#include <string>

namespace leech {

void captureLibraryLog(bool echoToStdout);

// The last warning or error libcdio logged, empty if none.
std::string lastLibraryMessage();

// Adds a line from another library (cdio-paranoia's buffers) to the same log.
void noteLibraryMessage(const std::string& text, bool isError);

}  // namespace leech
