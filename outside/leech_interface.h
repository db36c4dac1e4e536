// What Tonvik passes to the CD grabber and what it relies on from it:
// "DRIVE toc", "DRIVE I", "DRIVE D", "DRIVE ids", "DRIVE offsets N" and
// "DRIVE t N PREFIX OPTIONS [--read-offset N] [--tag KEY=VALUE ...]", with standard output and standard error
// redirected into the start directory.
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
// One line of JSON: the disc IDs, the table of contents and the CD-Text.
inline constexpr const char* kLeechIdsRequest = "ids";

// A grab's tag: "--tag" and "KEY=VALUE" as two arguments, after the options.
inline constexpr const char* kLeechTagOption = "--tag";
// A grab's read offset: "--read-offset" and the samples ("+667", "-12") as
// two arguments, within kLeechMaxReadOffset either way.
inline constexpr const char* kLeechReadOffsetOption = "--read-offset";
inline constexpr int kLeechMaxReadOffset = 5880;
// "DRIVE offsets N": track N's frame 450 sum at every shift from
// -kLeechOffsetsReach to +kLeechOffsetsReach, one "%+d %08x" line each.
inline constexpr const char* kLeechOffsetsRequest = "offsets";
inline constexpr int kLeechOffsetsReach = 2940;

// The listing of "toc": one title line that Tonvik skips, then this many
// header lines, then one line per track from track 1, no line repeated.
inline constexpr int kLeechTocHeaderLines = 6;

}  // namespace tonvik
