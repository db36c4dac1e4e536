// What Tonvik passes to the MP3 encoder and what it relies on from it. The
// encoding run builds the command from these; the bundled l3enc keeps to
// them, and so may any program put in its place.
#pragma once

#include <string>

namespace tonvik {

// Success: the second-to-last line of the encoder's standard error is
// exactly this, followed by one more (empty) line.
inline constexpr const char* kEncoderBanner = "Thank you for using layer3, bye!";

// The encoder's standard error goes here, in the start directory,
// replacing the previous job's report.
inline constexpr const char* kEncoderReportFile = "stderr.tmp";

// With several jobs at once each job has its own report: the first job's
// is "stderr.tmp", the others' "stderr2.tmp", "stderr3.tmp" and so on.
// A copy of each job's standard output (the encoder's progress line) goes
// to "stdout.tmp", "stdout2.tmp" and so on beside it. Slot 0 is the first.
std::string EncoderReportFileName(int slot);
std::string EncoderProgressFileName(int slot);

// Switches in the order Tonvik writes them after INPUT and OUTPUT; only
// the bit rate (in bits per second) is always there.
inline constexpr const char* kWavSwitch = " -wav";
inline constexpr const char* kMonoSwitch = " -mod 2";
inline constexpr const char* kBitrateSwitch = " -br ";
inline constexpr const char* kCrcSwitch = " -crc";
inline constexpr const char* kSwapSwitch = " -tfs";

// After the switches, when the MP3 is to carry a cover: "--picture" and
// the picture's path, as two arguments. The encoder notes a picture it
// cannot use and makes the MP3 without it.
inline constexpr const char* kPictureOption = "--picture";

}  // namespace tonvik
