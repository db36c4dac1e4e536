/*
 * Turns the argument words into one result: filled-in options, a request for help or version, or
 * the first usage error met. A first pass looks only for help and version; a second sorts the
 * words into switches and file names. What can be judged only at the end, such as the number of
 * files or a lacking bit rate, is checked after both.
 */
#include "tools/l3enc/options.h"

#include <charconv>

#include "tools/l3enc/bitrates.h"

namespace tonvik::l3enc {

namespace {

UsageError twice(const std::string& name) {
  return UsageError{name + " is given twice"};
}

}  // namespace

ParseResult parseArguments(const std::vector<std::string>& args) {
  // A pass of its own, so that help or version wins over a usage error anywhere before "--".
  for (const std::string& arg : args) {
    if (arg == "--") break;
    if (arg == "--help" || arg == "-h") return ShowHelp{};
    if (arg == "--version") return ShowVersion{};
  }

  Options options;
  std::vector<std::string> files;
  bool seenMode = false, seenBitrate = false, seenPicture = false, switchesEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Only an exact switch name is a switch: "-" or "-x.wav" is refused
    // below rather than taken as a file, and "--" lets such names through.
    if (switchesEnded || arg.empty() || arg[0] != '-') {
      // An empty argument lands here too: it counts as a file name and is refused after the loop.
      files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      switchesEnded = true;
    } else if (arg == "-wav" || arg == "-crc" || arg == "-tfs") {
      // The reference binds to the option itself, so a flag already true means the switch came
      // before.
      bool& flag = arg == "-wav" ? options.wav : arg == "-crc" ? options.crc : options.swap;
      if (flag) return twice(arg);
      flag = true;
    } else if (arg == "--picture") {
      if (i + 1 >= args.size()) return UsageError{arg + " needs a file name"};
      if (seenPicture) return twice(arg);
      seenPicture = true;
      // Taken whatever it starts with, as the values of -mod and -br are.
      options.picture = args[++i];
      if (options.picture.empty()) return UsageError{"--picture: an empty file name"};
    } else if (arg == "-mod" || arg == "-br") {
      if (i + 1 >= args.size()) return UsageError{arg + " needs a value"};
      const std::string& value = args[++i];
      if (arg == "-mod") {
        if (seenMode) return twice(arg);
        seenMode = true;
        if (value != "2") return UsageError{"-mod " + value + ": the only mode is 2 (mono)"};
        options.mono = true;
      } else {
        if (seenBitrate) return twice(arg);
        seenBitrate = true;
        int rate = 0;
        const char* end = value.data() + value.size();
        auto [ptr, ec] = std::from_chars(value.data(), end, rate);
        // The whole value must be the number: "128k" parses as 128 but leaves ptr at the "k", and
        // a number too big for int sets ec.
        if (value.empty() || ec != std::errc() || ptr != end || !isMpeg1Bitrate(rate)) {
          return UsageError{"-br " + value +
                            ": not an MPEG-1 Layer III bit rate in bits per second "
                            "(32000, 40000, 48000, 56000, 64000, 80000, 96000, 112000, "
                            "128000, 160000, 192000, 224000, 256000 or 320000)"};
        }
        options.bitrate = rate;
      }
    } else {
      return UsageError{"unknown switch " + arg};
    }
  }

  // The counts come first, since the lines below index files[0] and files[1].
  if (files.size() < 2) return UsageError{"INPUT and OUTPUT are both needed"};
  if (files.size() > 2) return UsageError{"unexpected argument " + files[2]};
  if (!seenBitrate) return UsageError{"no bit rate: -br BITS_PER_SECOND is needed"};
  if (files[0].empty() || files[1].empty()) return UsageError{"an empty file name"};
  options.input = files[0];
  options.output = files[1];
  return options;
}

}  // namespace tonvik::l3enc
