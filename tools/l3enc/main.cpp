// l3enc: the MP3 encoder that Tonvik runs once per file, and a command-line
// encoder in its own right. Reads the command line, runs the encoding and
// ends standard error the way the front end judges it: the banner and one
// empty line on success, one line naming the file and the reason otherwise.
#include <lame/lame.h>
#include <sndfile.h>
#include <taglib/taglib.h>
#include <taglib/tdebuglistener.h>

#include <cstdio>
#include <string>
#include <vector>

#include "outside/encoder_interface.h"
#include "tools/l3enc/encode_run.h"
#include "tools/l3enc/failure.h"
#include "tools/l3enc/options.h"
#include "tools/l3enc/stop_signals.h"

namespace {

// The help text promises these numbers, so a caller can tell a failed run from a bad command line.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// TagLib's remarks on odd tags would go to standard error, whose last
// lines the front end reads as the verdict; an odd tag is not a failure.
class QuietTagLib : public TagLib::DebugListener {
public:
  void printMessage(const TagLib::String&) override {}
};

// Several facts are written out by hand and must follow the code: 16 MB is kMaxPictureBytes in
// cover_picture.h, the statuses are kExitFailed and kExitUsage, and the banner is quoted although
// main prints kEncoderBanner.
const char* const kHelp =
    "Usage: l3enc INPUT OUTPUT [-wav] [-mod 2] -br BITS_PER_SECOND [-crc] [-tfs]\n"
    "             [--picture FILE]\n"
    "       l3enc --help | --version\n"
    "\n"
    "Encodes PCM sound into a constant-bit-rate MP3 (MPEG Layer III) file.\n"
    "Switches may come in any order; \"--\" ends them, for file names that\n"
    "begin with \"-\".\n"
    "\n"
    "  -br N     bit rate in bits per second, one of 32000 40000 48000 56000\n"
    "            64000 80000 96000 112000 128000 160000 192000 224000 256000\n"
    "            320000 (required; 128000 is 128 kbps)\n"
    "  -wav      INPUT must be a RIFF WAVE file (PCM 8/16/24/32-bit or float,\n"
    "            also WAVE_FORMAT_EXTENSIBLE); the channels and the sample\n"
    "            rate come from its header\n"
    "  -mod 2    mono: raw input has one channel, stereo WAVE input is mixed\n"
    "            down to a mono MP3\n"
    "  -crc      CRC error protection in every frame\n"
    "  -tfs      swap the two bytes of each 16-bit sample (big-endian input)\n"
    "  --picture FILE\n"
    "            a JPEG or PNG image to put in the tag as the front cover;\n"
    "            one that is missing, unreadable, of another kind or larger\n"
    "            than 16 MB is left out with a note, and the MP3 is made all\n"
    "            the same\n"
    "\n"
    "Without -wav a file that starts with a RIFF, RIFX or RF64 WAVE header is\n"
    "read by its header all the same, exactly as with -wav, rather than its\n"
    "header being encoded as noise: its channels and sample rate come from the\n"
    "header, -mod 2 mixes it down to mono and -tfs swaps its 16-bit samples.\n"
    "Any other file is raw PCM: 16-bit signed little-endian, 44100 Hz, stereo\n"
    "(mono with -mod 2).\n"
    "\n"
    "Sample rates: 32000, 44100 and 48000 Hz give MPEG-1 files at exactly the\n"
    "bit rate asked for. 16000, 22050 and 24000 Hz give MPEG-2 files (at most\n"
    "160 kbps) and 8000, 11025 and 12000 Hz MPEG-2.5 files (at most 64 kbps),\n"
    "as LAME makes them: a higher rate becomes the nearest one they allow, and\n"
    "l3enc says so on standard output. Any other sample rate is refused; the\n"
    "sound is never resampled.\n"
    "\n"
    "A WAVE file whose data chunk declares more sound than the file holds (one\n"
    "cut short, or still being copied) is refused, and so is an input that is\n"
    "truncated while it is read: the MP3 would pass for the whole sound. A\n"
    "data chunk size of 0 or 0xFFFFFFFF, as streaming recorders leave it,\n"
    "means the sound runs to the end of the file; raw PCM always does.\n"
    "\n"
    "The MP3 starts with an ID3v2.4 tag (text in UTF-8) when there is something\n"
    "to put in it: every frame of the ID3v2 tag in the WAVE file's \"ID3 \"\n"
    "chunk, as a grabber writes one (MusicBrainz identifiers and all); then\n"
    "the fields of its LIST/INFO chunk (title, artist, album, track number,\n"
    "date, genre, comment) that no such frame gives; then the --picture. The\n"
    "MP3 carries a LAME info frame for its exact length, except at the lowest rates, where\n"
    "a frame is too small to hold it (at 44100 Hz: below 56 kbps mono or\n"
    "64 kbps stereo); l3enc then says so, and players add about 50 ms of\n"
    "silence. Float samples beyond full scale are clipped to it, and NaN\n"
    "becomes silence.\n"
    "\n"
    "The MP3 is written to OUTPUT.part (a shortened name when that one would be\n"
    "too long) and renamed to OUTPUT when complete; on a failure or a stop\n"
    "(SIGTERM, SIGINT, SIGHUP) the part file is removed and an existing OUTPUT\n"
    "stays as it was. An OUTPUT that is not a regular file (a named pipe, a\n"
    "device) is refused, and so is a second run on an OUTPUT that another run\n"
    "is writing.\n"
    "\n"
    "Progress goes to standard output. On success standard error ends with the\n"
    "line \"Thank you for using layer3, bye!\" and an empty line, and the exit\n"
    "status is 0; a failure writes one line naming the file and the reason and\n"
    "exits with 1 (2 for a bad command line); a stop ends by its signal.\n";

// The message must hold no newline, or the report is no longer one line; that is why main passes
// file names through printable() first.
void reportError(const std::string& message) {
  const std::string line = "l3enc: " + message + "\n";
  std::fputs(line.c_str(), stderr);
}

}  // namespace

// The success banner stands after the try block, so each handler has to leave main by itself. One
// that fell through would end a failed run with the verdict of a good one.
int main(int argc, char** argv) {
  using namespace tonvik::l3enc;
  // Comes before any file is opened, so that a signal during the encoding surfaces as Stopped and
  // the part file is removed on the way out.
  installStopHandlers();
  // Static because TagLib keeps the pointer it is given. It is set before encodeFile, where the
  // tags are read.
  static QuietTagLib quietTagLib;
  TagLib::setDebugListener(&quietTagLib);

  // argv[0] is the program's name and is skipped: "l3enc a.pcm a.mp3 -br 128000" hands over four
  // strings, from "a.pcm" to "128000".
  const ParseResult parsed = parseArguments(std::vector<std::string>(argv + 1, argv + argc));
  // Help and version are answers, not encodings: they go to standard output with status 0, and no
  // banner follows.
  if (std::holds_alternative<ShowHelp>(parsed)) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (std::holds_alternative<ShowVersion>(parsed)) {
    // The LAME and libsndfile versions are asked of the libraries at run time, while TagLib's
    // numbers are macros fixed when l3enc was built.
    std::printf("l3enc %s (Tonvik), libmp3lame %s, %s, TagLib %d.%d.%d\n", TONVIK_VERSION, get_lame_version(),
                sf_version_string(), TAGLIB_MAJOR_VERSION, TAGLIB_MINOR_VERSION, TAGLIB_PATCH_VERSION);
    return 0;
  }
  if (const auto* error = std::get_if<UsageError>(&parsed)) {
    reportError(error->message + " (see l3enc --help)");
    return kExitUsage;
  }

  try {
    // The branches above have returned for the other results, which leaves Options. A new
    // alternative in ParseResult needs its own branch before this, since std::get throws
    // std::bad_variant_access on any other, and the handlers below call it too.
    encodeFile(std::get<Options>(parsed));
  } catch (const Stopped& stopped) {
    // A stop can come in the middle of the progress output, so a newline ends that line first. The
    // flush is needed because a process that dies by a signal does not write out its stdio
    // buffers.
    std::fputs("\n", stdout);
    std::fflush(stdout);
    // By now the stack of encodeFile is unwound and its destructors have run, so the report
    // follows the clean-up.
    reportError(printable(std::get<Options>(parsed).output) + ": stopped by signal " +
                std::to_string(stopped.signal()) + "; nothing written");
    // Ending by the signal itself, not by an exit status, lets the parent see in the wait status
    // that the run was stopped.
    endBySignal(stopped.signal());
  } catch (const Failure& failure) {
    // Standard output may be buffered when it is not a terminal; flushing puts the notes and
    // progress out before the reason for the failure.
    std::fflush(stdout);
    reportError(failure.what());
    return kExitFailed;
  } catch (const std::exception& error) {
    // Takes what is neither Stopped nor Failure, such as std::bad_alloc. Its text knows nothing of
    // the file, so the input's name is put in front. Both other types derive from
    // std::runtime_error, so this handler has to stay last.
    reportError(printable(std::get<Options>(parsed).input) + ": " + error.what());
    return kExitFailed;
  }

  // Exactly the banner and one empty line, and nothing after them: the
  // front end takes the second-to-last line of this stream as the verdict.
  const std::string banner = std::string(tonvik::kEncoderBanner) + "\n\n";
  // Reached only when encodeFile returned normally, which is after the part file was committed.
  std::fputs(banner.c_str(), stderr);
  return 0;
}
