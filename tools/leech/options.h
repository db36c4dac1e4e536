// The grabber's command line: `leech DRIVE toc|I|D|ids`, `leech DRIVE
// offsets N`, `leech DRIVE t N PREFIX [options] [--read-offset N] [--tag
// KEY=VALUE ...]`, `--help`, `--version`. main() parses it once; a usage error
// comes back as text for standard error, never as an exception.
#pragma once

#include "tools/leech/track_tags.h"

#include <optional>
#include <string>
#include <vector>

namespace leech {

enum class Request { Toc, DriveInfo, DiscInfo, Ids, Offsets, Track, Help, Version };

// What the grab options ask for. The defaults are those Tonvik writes with
// its own default settings, so a grab without options behaves the same.
struct GrabOptions {
  bool raw = false;                // -Fraw
  bool abortOnFailure = false;     // -a
  bool overrideDetection = false;  // -o
  int spinUpDelay = 1;             // -dN, seconds
  int sectorsPerRead = 27;         // -bN
  int sectorRetries = 5;           // -rN
  int jitterSkew = 5;              // -sN, sectors
  int jitterMatch = 3;             // -mN
  int jitterRetries = 9;           // -jN
  int bufferKb = 64;               // -wN
  int readOffset = 0;              // --read-offset N, samples
  TrackTags tags;                  // --tag KEY=VALUE, as given
};

struct Command {
  Request request = Request::Help;
  std::string drive;
  int track = 0;  // t and offsets
  std::string prefix;
  GrabOptions options;
};

struct ParseResult {
  std::optional<Command> command;
  std::string error;  // set when command is empty
};

// args are the arguments after the program name.
ParseResult parseArguments(const std::vector<std::string>& args);

}  // namespace leech
