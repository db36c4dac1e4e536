// The command line of l3enc: INPUT OUTPUT [-wav] [-mod 2] -br BITS [-crc]
// [-tfs] [--picture FILE], switches in any order, plus --help and --version. A pure function
// of the arguments, so main decides what to print and how to exit.
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace tonvik::l3enc {

struct Options {
  std::string input;
  std::string output;
  bool wav = false;     // -wav: the input must be RIFF WAVE
  bool mono = false;    // -mod 2
  int bitrate = 0;      // -br, bits per second, an MPEG-1 Layer III rate
  bool crc = false;     // -crc
  bool swap = false;    // -tfs: swap the two bytes of every 16-bit sample
  std::string picture;  // --picture: the front cover for the tag; "" for none
};

struct ShowHelp {};
struct ShowVersion {};
struct UsageError {
  std::string message;  // one line, without the program name
};

using ParseResult = std::variant<Options, ShowHelp, ShowVersion, UsageError>;

ParseResult parseArguments(const std::vector<std::string>& args);

}  // namespace tonvik::l3enc
