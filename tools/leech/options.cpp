// Parsing of the grabber's command line. Options are written as Tonvik writes
// them, the number glued to the letter ("-b27"); an argument may also carry
// several options separated by blanks (" -a -d1"), so that the option string
// works whether a caller splits it into words or passes it whole. A tag is
// the exception: "--tag" and its KEY=VALUE are two arguments of their own,
// the value taken whole, blanks and all.
#include "tools/leech/options.h"

#include "outside/leech_interface.h"

#include <charconv>
#include <sstream>

namespace leech {
namespace {

struct NumberOption {
  char letter;
  const char* what;
  int minimum;
  int maximum;
  int GrabOptions::*field;
};

// The ranges are wider than the settings dialog's but keep out values that
// make no sense for the library (a negative retry count, a zero-sector read).
constexpr NumberOption kNumberOptions[] = {
    {'d', "spin-up delay", 0, 120, &GrabOptions::spinUpDelay},
    // Paranoia cannot verify one-sector reads: their boundaries fall on the
    // same place in every pass.
    {'b', "sectors per read", 2, 100, &GrabOptions::sectorsPerRead},
    {'r', "sector retries", 0, 100, &GrabOptions::sectorRetries},
    {'s', "jitter skew", 1, 100, &GrabOptions::jitterSkew},
    {'m', "jitter match", 1, 100, &GrabOptions::jitterMatch},
    {'j', "jitter retries", 0, 100, &GrabOptions::jitterRetries},
    // -w caps the sectors per read too: 5 kB is the least that holds two.
    {'w', "buffer size", 5, 65536, &GrabOptions::bufferKb},
};

std::optional<int> parseDecimal(const std::string& text) {
  if (text.empty()) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "+667", "-12" or "6": a sign is allowed, nothing else around the digits.
std::optional<int> parseSigned(const std::string& text) {
  if (text.size() > 1 && (text[0] == '+' || text[0] == '-')) {
    const std::optional<int> magnitude = parseDecimal(text.substr(1));
    if (!magnitude) return std::nullopt;
    return text[0] == '-' ? -*magnitude : *magnitude;
  }
  return parseDecimal(text);
}

// Returns an error text, empty when the option was taken.
std::string applyOption(const std::string& word, GrabOptions& options) {
  if (word == "-Fraw") {
    options.raw = true;
    return {};
  }
  if (word == "-a") {
    options.abortOnFailure = true;
    return {};
  }
  if (word == "-o") {
    options.overrideDetection = true;
    return {};
  }
  if (word.size() >= 2 && word[0] == '-') {
    if (word[1] == 'F')
      return "unknown output format \"" + word.substr(2) + "\" in \"" + word +
             "\" (only -Fraw is known)";
    for (const NumberOption& option : kNumberOptions) {
      if (word[1] != option.letter) continue;
      const std::string digits = word.substr(2);
      const std::optional<int> value = parseDecimal(digits);
      if (!value || *value < option.minimum || *value > option.maximum) {
        return "option \"" + word + "\": the " + option.what +
               " must be a whole number from " + std::to_string(option.minimum) +
               " to " + std::to_string(option.maximum) + ", written right after -" +
               option.letter;
      }
      options.*option.field = *value;
      return {};
    }
  }
  if (word == tonvik::kLeechTagOption)
    return "--tag and its KEY=VALUE must be arguments of their own, not words of another";
  if (word == tonvik::kLeechReadOffsetOption)
    return "--read-offset and its number must be arguments of their own, not words of another";
  return "unknown option \"" + word + "\"";
}

ParseResult fail(std::string text) { return ParseResult{std::nullopt, std::move(text)}; }

}  // namespace

ParseResult parseArguments(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h" || arg == "--version") {
      Command command;
      command.request = arg == "--version" ? Request::Version : Request::Help;
      return ParseResult{command, {}};
    }
  }
  if (args.empty()) return fail("no drive or disc image given");
  if (args.size() < 2) return fail("no request given after the drive \"" + args[0] + "\"");

  Command command;
  command.drive = args[0];
  if (command.drive.empty()) return fail("the drive is an empty name");
  const std::string& request = args[1];

  if (request == tonvik::kLeechTocRequest || request == tonvik::kLeechDriveRequest ||
      request == tonvik::kLeechDiscRequest || request == tonvik::kLeechIdsRequest) {
    if (args.size() > 2) return fail("unexpected argument \"" + args[2] + "\" after " + request);
    command.request = request == tonvik::kLeechTocRequest     ? Request::Toc
                      : request == tonvik::kLeechDriveRequest ? Request::DriveInfo
                      : request == tonvik::kLeechDiscRequest  ? Request::DiscInfo
                                                              : Request::Ids;
    return ParseResult{command, {}};
  }
  if (request == tonvik::kLeechOffsetsRequest) {
    command.request = Request::Offsets;
    if (args.size() < 3) return fail("offsets: no track number given");
    const std::optional<int> track = parseDecimal(args[2]);
    if (!track || *track < 1 || *track > 99)
      return fail("offsets: \"" + args[2] + "\" is not a track number (1 to 99)");
    if (args.size() > 3) return fail("unexpected argument \"" + args[3] + "\" after offsets " + args[2]);
    command.track = *track;
    return ParseResult{command, {}};
  }
  if (request != tonvik::kLeechTrackRequest)
    return fail("unknown request \"" + request + "\" (known: toc, I, D, ids, offsets, t)");

  command.request = Request::Track;
  if (args.size() < 3) return fail("t: no track number given");
  const std::optional<int> track = parseDecimal(args[2]);
  if (!track || *track < 1 || *track > 99)
    return fail("t: \"" + args[2] + "\" is not a track number (1 to 99)");
  command.track = *track;
  if (args.size() < 4 || args[3].empty()) return fail("t " + args[2] + ": no output prefix given");
  command.prefix = args[3];

  for (size_t i = 4; i < args.size(); ++i) {
    if (args[i] == tonvik::kLeechTagOption) {
      if (i + 1 == args.size()) return fail("--tag: no KEY=VALUE given after it");
      if (std::string error = setTagFromArgument(args[++i], command.options.tags); !error.empty())
        return fail(error);
      continue;
    }
    if (args[i] == tonvik::kLeechReadOffsetOption) {
      if (i + 1 == args.size()) return fail("--read-offset: no number of samples given after it");
      const std::optional<int> offset = parseSigned(args[++i]);
      if (!offset || *offset < -tonvik::kLeechMaxReadOffset || *offset > tonvik::kLeechMaxReadOffset)
        return fail("--read-offset \"" + args[i] + "\": the read offset must be a whole number of samples from -" +
                    std::to_string(tonvik::kLeechMaxReadOffset) + " to +" +
                    std::to_string(tonvik::kLeechMaxReadOffset));
      command.options.readOffset = *offset;
      continue;
    }
    std::istringstream words(args[i]);
    std::string word;
    // A blank argument (an empty option string) asks for nothing.
    while (words >> word) {
      if (std::string error = applyOption(word, command.options); !error.empty())
        return fail(error);
    }
  }
  return ParseResult{command, {}};
}

}  // namespace leech
