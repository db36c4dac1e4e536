// leech: lists, describes and grabs audio CD tracks from a drive or a disc
// image through libcdio and cdio-paranoia. Tonvik runs it once per request
// and judges success by an empty standard error, so nothing but a failure is
// ever written there.
#include "tools/leech/disc_ids_json.h"
#include "tools/leech/disc_info.h"
#include "tools/leech/disc_source.h"
#include "tools/leech/disc_toc.h"
#include "tools/leech/drive_info.h"
#include "tools/leech/help_text.h"
#include "tools/leech/library_log.h"
#include "tools/leech/offset_sums.h"
#include "tools/leech/options.h"
#include "tools/leech/stop_signals.h"
#include "tools/leech/terminal_text.h"
#include "tools/leech/toc_listing.h"
#include "tools/leech/track_grab.h"
#include "tools/leech/version.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitFlawed = 3;

// An error line may quote a sheet's names or the library's words about it;
// Tonvik reads its last two lines, so each stays one line of plain text.
int failWith(const std::string& line) {
  std::fflush(stdout);
  std::fprintf(stderr, "leech: %s\n", leech::terminalText(line).c_str());
  return kExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
  leech::ignoreWriteFailureSignals();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const leech::ParseResult parsed = leech::parseArguments(args);
  if (!parsed.command) {
    std::fprintf(stderr, "leech: %s\nleech: see leech --help\n", leech::terminalText(parsed.error).c_str());
    return kExitUsage;
  }
  const leech::Command& command = *parsed.command;
  if (command.request == leech::Request::Help) {
    std::fputs(leech::helpText().c_str(), stdout);
    return 0;
  }
  if (command.request == leech::Request::Version) {
    std::printf("%s\n", leech::versionText().c_str());
    return 0;
  }

  // Listings are read line by line by Tonvik: library chatter stays out of
  // them. A grab's standard output is a free log.
  leech::captureLibraryLog(command.request == leech::Request::Track);

  // Made absolute now: opening an image may change the current directory.
  std::string prefix;
  if (command.request == leech::Request::Track) {
    std::error_code ec;
    prefix = std::filesystem::absolute(command.prefix, ec).string();
    if (ec) return failWith("cannot place the output prefix " + command.prefix + ": " + ec.message());
  }

  std::string error;
  std::optional<leech::DiscSource> source = leech::openDiscSource(command.drive, error);
  if (!source) return failWith(error);
  // The drive description needs no disc; everything else reads its TOC.
  if (command.request == leech::Request::DriveInfo) {
    leech::printDriveInfo(*source, stdout);
    return 0;
  }
  const std::optional<leech::DiscToc> toc = leech::readDiscToc(source->cdio.get(), command.drive, error);
  if (!toc) return failWith(error);

  switch (command.request) {
    case leech::Request::Toc:
      leech::printTocListing(*source, *toc, stdout);
      return 0;
    case leech::Request::DiscInfo:
      leech::printDiscInfo(*source, *toc, stdout);
      return 0;
    case leech::Request::Ids:
      if (!leech::printDiscIdsJson(*source, *toc, stdout, error)) return failWith(error);
      return 0;
    case leech::Request::Offsets:
      if (!leech::printOffsetSums(*source, *toc, command.track, stdout, error)) return failWith(error);
      return 0;
    case leech::Request::Track: {
      const leech::GrabResult result =
          leech::grabTrack(*source, *toc, command.track, prefix, command.options);
      std::fflush(stdout);
      for (const std::string& line : result.errorLines)
        std::fprintf(stderr, "%s\n", leech::terminalText(line).c_str());
      switch (result.outcome) {
        case leech::GrabResult::Outcome::Grabbed: return 0;
        case leech::GrabResult::Outcome::GrabbedWithFlaws: return kExitFlawed;
        case leech::GrabResult::Outcome::Failed: return kExitFailed;
      }
      return kExitFailed;
    }
    case leech::Request::DriveInfo:
    case leech::Request::Help:
    case leech::Request::Version:
      break;
  }
  return 0;
}
