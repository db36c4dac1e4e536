#include "cdgrab/grab_loop.h"

#include <cstring>
#include <map>

#include "base/short_string.h"
#include "base/text_file.h"
#include "cdgrab/leech_commands.h"
#include "cdgrab/leech_output.h"
#include "encoding/encoder_job.h"
#include "encoding/shared_mp3.h"
#include "outside/leech_interface.h"
#include "sessions/stop_flags.h"

namespace tonvik {
namespace {

constexpr const char* kIdleCaption = "CD Leeching";

std::string stoppedBySignal(int signal) {
  return "Leech stopped by signal " + std::to_string(signal) + " (" + ::strsignal(signal) + ")!";
}

}  // namespace

void GrabLoop::show(const Boxes& boxes) {
  for (const std::string& text : boxes) p_.messages.Inform(text);
}

std::uint16_t GrabLoop::startGrabber(const SessionCommand& command, const std::string& title) {
  // A failed start shows its box from inside the launcher: the old
  // session must not look like one that has just ended meanwhile.
  p_.settings.LeechSet.LeechSession = 0;
  launching_ = true;
  stopWhenLaunched_ = false;
  const std::uint16_t session = p_.sessions.StartLeechSession(command, title);
  launching_ = false;
  p_.settings.LeechSet.LeechSession = session;
  return session;
}

void GrabLoop::BitBtn1OnClick() {
  startQuery(kLeechTocRequest, "Scanning CD...", true);
}

void GrabLoop::MenuItem1OnClick() {
  startQuery(kLeechDriveRequest, "Talking to CD-ROM Drive...", false);
}

void GrabLoop::MenuItem2OnClick() {
  startQuery(kLeechDiscRequest, "Talking to CD-ROM Drive about CD...", false);
}

void GrabLoop::startQuery(const char* verb, const char* caption, bool scan) {
  if (busy()) return;
  phase_ = Phase::Querying;
  queryStopped_ = false;
  p_.view.DISABLEUI();
  p_.view.setCaption(caption);
  p_.listing.clear();
  const LeechRequest request = BuildLeechQuery(p_.settings, verb);
  const std::uint16_t session = startGrabber(request.command, request.title);
  if (session == 0) {
    // The launcher has said why; there is nothing to wait for or read.
    tracksListed_ = false;
    phase_ = Phase::Idle;
    p_.view.setCaption(kIdleCaption);
    p_.view.ENABLEUI();
    return;
  }
  p_.scanTimer.start(kScanIntervalMs);
  tracksListed_ = scan;
  if (stopWhenLaunched_) stopQuery();  // "Now" came while it started
}

void GrabLoop::stopQuery() {
  if (launching_) {
    stopWhenLaunched_ = true;
    return;
  }
  const std::uint16_t session = p_.settings.LeechSet.LeechSession;
  // Over already, only not yet seen: its listing is whole.
  if (p_.sessions.SessionEnded(session)) return;
  queryStopped_ = true;
  p_.sessions.StopSession(session);
}

void GrabLoop::LeechScanTimerOnTimer() {
  if (!p_.scanTimer.isActive()) return;
  const std::uint16_t session = p_.settings.LeechSet.LeechSession;
  if (!p_.sessions.SessionEnded(session)) return;
  p_.scanTimer.stop();

  const std::string& startDir = p_.settings.StartDir;
  Boxes boxes;
  const LeechErrors errors = ReadLeechErr(startDir, LeechRequestKind::Query);
  if (!errors.readable) {
    boxes.push_back(UnreadableOutputMessage(startDir + kLeechErrFile));
    tracksListed_ = false;
  } else if (errors.reported) {
    boxes.push_back(LeechErrMessage(errors.lines, LeechRequestKind::Query));
    tracksListed_ = false;
  }
  // A listing cut short by a crash or by "Now" is no table of contents;
  // only the crash needs telling.
  if (queryStopped_) tracksListed_ = false;
  if (const int signal = p_.sessions.SessionSignal(session)) {
    if (!queryStopped_) boxes.push_back(stoppedBySignal(signal));
    tracksListed_ = false;
  }
  if (!ReadLeechOut(startDir, p_.listing)) {
    if (boxes.empty() && !queryStopped_) boxes.push_back(UnreadableOutputMessage(startDir + kLeechOutFile));
    tracksListed_ = false;
  }
  phase_ = Phase::Idle;
  p_.view.setCaption(kIdleCaption);
  p_.view.ENABLEUI();
  RadioButtonAllTracksOnClick();
  if (tracksListed_) p_.view.discListed();
  show(boxes);
}

void GrabLoop::RadioButtonAllTracksOnClick() {
  if (!p_.view.allTracksChosen() || !tracksListed_) return;
  const TrackListing::ChangeBatch oneRedraw(p_.listing);
  for (std::size_t i = 0; i < p_.listing.count(); ++i)
    p_.listing.setSelected(i, i > static_cast<std::size_t>(kTrackRowOffset));
}

void GrabLoop::ButtonCloseOnClick() {
  if (busy()) return;
  if (!tracksListed_ || !p_.listing.firstSelectedTrack()) {
    p_.messages.Inform("Hmmm... Which track shall I grab?");
    return;
  }
  const std::string baseName = p_.view.baseName();
  if (const auto refusal = BaseNameRefusal(baseName)) {
    p_.messages.Inform(*refusal);
    return;
  }
  phase_ = Phase::Checking;
  runBaseName_ = baseName;
  runTags_.clear();
  runOutputs_.clear();
  runReadOffset_ = p_.view.readOffset();
  runGrabbedAny_ = false;
  for (const int track : p_.listing.selectedTracks()) {
    runTags_[track] = p_.view.grabTags(track);
    runOutputs_[track] = p_.view.trackOutput(track);
  }
  p_.view.DISABLEUI();
  CheckSelectedTracks();
  trackPending_ = true;
  if (!p_.listing.firstSelectedTrack()) {
    phase_ = Phase::Idle;
    p_.view.ENABLEUI();
    return;
  }
  LeechStopped = false;
  phase_ = Phase::Grabbing;
  p_.grabTimer.start(kGrabIntervalMs);
  GrabNextTrack();
}

void GrabLoop::CheckSelectedTracks() {
  const auto overwriteDeclined = [this](const std::string& file) {
    return FileOpensForReading(file) &&
           !p_.messages.AskYesNo(CutShortString("File named: " + file + " already exists! OverWrite ?"));
  };
  const std::string& outDir = p_.settings.EnvSet.OutPath;
  // A naming pattern can give two tracks one name (one without %track%):
  // the later of them is refused, as an entry for a taken MP3 is.
  std::map<std::string, int> trackOfMp3;
  // A pattern without %track% can make every track clash: one box says so.
  std::vector<std::string> clashes;
  for (const int track : p_.listing.selectedTracks()) {
    // A stop command inside one of the boxes deselects what is left.
    if (!p_.listing.isTrackSelected(track)) continue;
    const std::string grabbed = LeechedFileName(p_.settings, runBaseName_, track);
    // The grabbed file's question comes first, whatever follows.
    if (overwriteDeclined(grabbed)) p_.listing.setTrackSelected(track, false);
    if (p_.encodingList.contains(grabbed)) {
      p_.listing.setTrackSelected(track, false);
      p_.messages.Inform("Already have track " + std::to_string(track) + " on encoding list!");
      continue;
    }
    const EntryOutput& output = runOutputs_[track];
    const std::string mp3 = output.mp3Path.empty() ? EncodedFileName(p_.settings, runBaseName_, track) : output.mp3Path;
    if (const auto other = EntryWithSameMp3(p_.encodingList, grabbed, outDir, output)) {
      p_.listing.setTrackSelected(track, false);
      p_.messages.Inform(SameMp3Message(grabbed, *other, mp3));
      continue;
    }
    if (const auto [earlier, fresh] = trackOfMp3.try_emplace(Mp3Key(mp3), track); !fresh) {
      p_.listing.setTrackSelected(track, false);
      clashes.push_back("Tracks " + std::to_string(earlier->second) + " and " + std::to_string(track) +
                        " would both be encoded to " + mp3 + "!");
      continue;
    }
    if (overwriteDeclined(mp3)) p_.listing.setTrackSelected(track, false);
  }
  if (!clashes.empty())
    p_.messages.Inform(CutShortString(
        clashes.front() + (clashes.size() > 1 ? " " + std::to_string(clashes.size() - 1) + " more tracks share a name." : "")));
}

bool GrabLoop::GrabNextTrack() {
  const int track = *p_.listing.firstSelectedTrack();
  TLeechSet& leech = p_.settings.LeechSet;
  leech.CurrentTrack = static_cast<std::int16_t>(track);
  leech.BuildSwitches();
  grabbedFile_ = LeechedFileName(p_.settings, runBaseName_, track);
  grabJudged_ = false;
  p_.view.setCaption("Leeching track: " + std::to_string(track));
  const LeechRequest request = BuildLeechGrab(p_.settings, runBaseName_, track, runTags_[track], runReadOffset_);
  const std::uint16_t session = startGrabber(request.command, request.title);
  if (session == 0) {
    // The launcher has shown why. Going on would hand over a file that
    // was never written.
    endGrabRun();
    return false;
  }
  if (stopWhenLaunched_) p_.sessions.StopSession(session);  // "Now" came while it started
  return true;
}

bool GrabLoop::ADDLEECHEDTRACK(Boxes& boxes) {
  const std::string& outDir = p_.settings.EnvSet.OutPath;
  const EntryOutput output = runOutputs_[p_.settings.LeechSet.CurrentTrack];
  const std::string mp3 = Mp3PathOf(grabbedFile_, output, outDir);
  if (const auto other = EntryWithSameMp3(p_.encodingList, grabbedFile_, outDir, output)) {
    boxes.push_back(SameMp3Message(grabbedFile_, *other, mp3));
    return false;
  }
  p_.view.trackHandedOn(mp3, output);
  p_.encodingList.append(grabbedFile_, output);
  return true;
}

void GrabLoop::endGrabRun() {
  p_.grabTimer.stop();
  phase_ = Phase::Idle;
  p_.view.setCaption(kIdleCaption);
  p_.view.ENABLEUI();
  if (runGrabbedAny_) {
    runGrabbedAny_ = false;
    p_.view.grabRunEnded(runBaseName_, p_.settings.LeechSet.Switches, runReadOffset_);
  }
}

// Once per grab: the error output, the track's row, and in the add mode
// the hand-off. Later ticks of the same grab (the auto-encode mode waits
// for the encoder tick after tick) leave it alone.
void GrabLoop::judgeFinishedGrab(Boxes& boxes) {
  grabJudged_ = true;
  const bool stoppedByUser = LeechStopped;
  const LeechErrors errors = ReadLeechErr(p_.settings.StartDir, LeechRequestKind::Grab);
  if (!errors.readable) {
    boxes.push_back(UnreadableOutputMessage(p_.settings.StartDir + kLeechErrFile));
    LeechStopped = true;
  } else if (errors.reported) {
    boxes.push_back(LeechErrMessage(errors.lines, LeechRequestKind::Grab));
    LeechStopped = true;
  }
  // Killed or crashed: whatever lies under the track's name is not this
  // grab's whole work (it may be an older file of the same name).
  if (const int signal = p_.sessions.SessionSignal(p_.settings.LeechSet.LeechSession); signal && !stoppedByUser) {
    boxes.push_back(stoppedBySignal(signal));
    LeechStopped = true;
  }
  p_.listing.setTrackSelected(p_.settings.LeechSet.CurrentTrack, false);
  if (!LeechStopped && !FileOpensForReading(grabbedFile_)) {
    boxes.push_back(CutShortString("Leech wrote no file " + grabbedFile_ + "!"));
    LeechStopped = true;
  }
  // Only a grab that ended by itself speaks of the file now under the
  // track's name; one killed or stopped may have left an older one there.
  if (p_.sessions.SessionSignal(p_.settings.LeechSet.LeechSession) == 0 && !stoppedByUser &&
      FileOpensForReading(grabbedFile_)) {
    runGrabbedAny_ = true;
    p_.view.trackGrabbed(p_.settings.LeechSet.CurrentTrack, grabbedFile_,
                         ReadFileTail(p_.settings.StartDir + kLeechOutFile, kGrabOutputReadLimit).value_or(""));
  }
  if (p_.view.afterGrabMode() == AfterGrab::AddToEncodingList && !LeechStopped) ADDLEECHEDTRACK(boxes);
}

void GrabLoop::LeechGrabTimerOnTimer() {
  if (!p_.grabTimer.isActive() || launching_) return;
  if (!p_.sessions.SessionEnded(p_.settings.LeechSet.LeechSession)) return;
  Boxes boxes;
  if (!grabJudged_) judgeFinishedGrab(boxes);
  goOnAfterGrab(boxes);
  show(boxes);
}

void GrabLoop::sessionEnded(std::uint16_t session) {
  if (session == 0) return;
  if (session == p_.settings.LeechSet.LeechSession) {
    if (phase_ == Phase::Querying) LeechScanTimerOnTimer();
    if (phase_ == Phase::Grabbing) LeechGrabTimerOnTimer();
  } else if (phase_ == Phase::Grabbing) {
    // Any encoder job's end may be the run's: with several at once the
    // last to end need not be the last started.
    LeechGrabTimerOnTimer();
  }
}

void GrabLoop::goOnAfterGrab(Boxes& boxes) {
  if (p_.view.afterGrabMode() == AfterGrab::AutoEncode && !LeechStopped) {
    if (p_.encodingRun.active()) return;  // the hand-off waits for the encoder
    if (trackPending_) {
      trackPending_ = false;
      // Refused: nothing to encode, the next tick grabs the next track.
      if (ADDLEECHEDTRACK(boxes)) {
        p_.view.setCaption("Encoding Track: " + std::to_string(p_.settings.LeechSet.CurrentTrack));
        p_.encodingRun.BitBtnRunOnClick();
      }
    } else if (p_.listing.firstSelectedTrack()) {
      trackPending_ = true;
      GrabNextTrack();
    } else {
      endGrabRun();
    }
    return;
  }
  if (!p_.listing.firstSelectedTrack() || LeechStopped)
    endGrabRun();
  else
    GrabNextTrack();
}

void GrabLoop::MenuItem10OnClick() {
  if (phase_ == Phase::Checking) {
    p_.listing.deselectAll();  // the questions end with nothing to grab
    return;
  }
  if (phase_ == Phase::Querying) {
    stopQuery();
    return;
  }
  if (phase_ != Phase::Grabbing) return;
  p_.grabTimer.stop();
  p_.listing.deselectAll();
  LeechStopped = true;
  p_.grabTimer.start(kGrabIntervalMs);
  if (launching_) {
    stopWhenLaunched_ = true;
    return;
  }
  p_.sessions.StopSession(p_.settings.LeechSet.LeechSession);
}

// A query has no track to finish: the window greys this while one runs.
void GrabLoop::MenuItem11OnClick() {
  if (phase_ == Phase::Checking) {
    p_.listing.deselectAll();
    return;
  }
  if (phase_ != Phase::Grabbing) return;
  p_.grabTimer.stop();
  p_.listing.deselectAll();
  p_.grabTimer.start(kGrabIntervalMs);
}

}  // namespace tonvik
