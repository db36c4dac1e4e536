// Fuzzes the readers of what the outside programs leave in files: the
// report readers (last two lines, the encoder's success, the grabber's
// error), the grabber's listing into the CD window's list, and the progress
// readers of both programs. Each input is written once per reader as the
// file that reader opens, in a scratch directory of this process.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cdgrab/leech_output.h"
#include "cdgrab/leech_progress.h"
#include "cdgrab/track_listing.h"
#include "encoding/encoder_progress.h"
#include "fuzz/scratch_dir.h"
#include "outside/leech_interface.h"
#include "outside/report_lines.h"

using tonvik::fuzz::ScratchDir;
using tonvik::fuzz::WriteScratchFile;

namespace {

using namespace tonvik;

constexpr std::size_t kLineLimit = 255;

void check(bool holds) {
  if (!holds) std::abort();
}

void readReportText(std::string_view text) {
  const auto lines = ReportLines(text);
  for (const auto& line : lines) check(line.size() <= kLineLimit);
  const LastTwoLines two = LastTwoLinesOf(text);
  check(two.last == (lines.empty() ? "" : lines.back()));
  check(two.prev == (lines.size() < 2 ? "" : lines[lines.size() - 2]));
  EncoderSucceeded(two);
  LeechReportedError(two);
  if (const auto progress = LastLeechProgress(text)) {
    check(progress->percent >= 0 && progress->percent <= 100);
  }
  LastEncoderPercent(text);
}

void readReportFiles(const std::uint8_t* data, std::size_t size, std::string_view text) {
  const std::string& dir = ScratchDir();
  const std::string errFile = dir + kLeechErrFile;
  const std::string outFile = dir + kLeechOutFile;

  WriteScratchFile(errFile, data, size);
  const auto two = ReadLastTwoLines(errFile);
  check(two.has_value());
  const LastTwoLines fromText = LastTwoLinesOf(text);
  check(two->last == fromText.last && two->prev == fromText.prev);
  for (const auto kind : {LeechRequestKind::Grab, LeechRequestKind::Query}) {
    WriteScratchFile(errFile, data, size);
    const LeechErrors errors = ReadLeechErr(dir, kind);
    check(errors.readable);
    if (errors.reported) LeechErrMessage(errors.lines, kind);
  }

  const std::string progressFile = dir + "progress.tmp";
  WriteScratchFile(progressFile, data, size);
  ReadEncoderPercent(progressFile);
  WriteScratchFile(outFile, data, size);
  if (const auto progress = ReadLeechProgress(dir)) {
    check(progress->percent >= 0 && progress->percent <= 100);
  }

  // The listing as the CD window takes it, then the window's selections.
  TrackListing listing;
  int changes = 0;
  listing.setOnChanged([&changes] { ++changes; });
  check(ReadLeechOut(dir, listing));
  check(changes <= 1);
  for (std::size_t i = 0; i < listing.count(); ++i) check(listing.row(i).size() <= kLineLimit);
  for (int track = 0; track <= 100; track += 7) listing.setTrackSelected(track, true);
  if (const auto first = listing.firstSelectedTrack()) check(listing.isTrackSelected(*first));
  for (const int track : listing.selectedTracks()) check(listing.isTrackSelected(track));
  listing.deselectAll();
  check(!listing.firstSelectedTrack().has_value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  readReportText(text);
  readReportFiles(data, size, text);
  return 0;
}
