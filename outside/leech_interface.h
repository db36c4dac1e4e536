// What Tonvik passes to the CD grabber and what it relies on from it:
// "DRIVE toc", "DRIVE I", "DRIVE D" and "DRIVE t N PREFIX OPTIONS", with
// standard output and standard error redirected into the start directory.
#pragma once

namespace tonvik {

// The grabber's file names, "leech" and "leech.inf", are the settings':
// settings/chosen_paths.h.
inline constexpr const char* kLeechOutFile = "LeechOut.tmp";
inline constexpr const char* kLeechErrFile = "LeechErr.tmp";

inline constexpr const char* kLeechTocRequest = "toc";
inline constexpr const char* kLeechDriveRequest = "I";
inline constexpr const char* kLeechDiscRequest = "D";
inline constexpr const char* kLeechTrackRequest = "t";

// The listing of "toc": one title line that Tonvik skips, then this many
// header lines, then one line per track from track 1, no line repeated.
inline constexpr int kLeechTocHeaderLines = 6;

}  // namespace tonvik
