#include "cdgrab/grab_loop.h"

#include "cdgrab/leech_commands.h"
#include "cdgrab/leech_output.h"
#include "outside/leech_interface.h"
#include "sessions/stop_flags.h"
#include "settings/short_string.h"
#include "settings/text_file.h"

namespace tonvik {
namespace {

constexpr const char* kIdleCaption = "CD Leeching";

}  // namespace

std::string GrabLoop::leechedFile(int track) const {
  return LeechedFileName(p_.settings, p_.view.baseName(), track);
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
  p_.view.DISABLEUI();
  p_.view.setCaption(caption);
  p_.listing.clear();
  const LeechRequest request = BuildLeechQuery(p_.settings, verb);
  p_.settings.LeechSet.LeechSession = p_.sessions.StartLeechSession(request.command, request.title);
  if (p_.settings.LeechSet.LeechSession == 0) {
    // The launcher has said why; there is nothing to wait for or read.
    tracksListed_ = false;
    p_.view.setCaption(kIdleCaption);
    p_.view.ENABLEUI();
    return;
  }
  p_.scanTimer.start(kScanIntervalMs);
  tracksListed_ = scan;
}

void GrabLoop::LeechScanTimerOnTimer() {
  if (!p_.sessions.SessionEnded(p_.settings.LeechSet.LeechSession)) return;
  p_.scanTimer.stop();

  const std::string& startDir = p_.settings.StartDir;
  const LeechErrors errors = ReadLeechErr(startDir, LeechRequestKind::Query);
  bool reported = false;
  if (!errors.readable) {
    p_.messages.Inform(UnreadableOutputMessage(startDir + kLeechErrFile));
    reported = true;
    tracksListed_ = false;
  } else if (errors.reported) {
    p_.messages.Inform(LeechErrMessage(errors.lines, LeechRequestKind::Query));
    tracksListed_ = false;
  }
  if (!ReadLeechOut(startDir, p_.listing)) {
    if (!reported) p_.messages.Inform(UnreadableOutputMessage(startDir + kLeechOutFile));
    tracksListed_ = false;
  }
  p_.view.setCaption(kIdleCaption);
  p_.view.ENABLEUI();
  RadioButtonAllTracksOnClick();
}

void GrabLoop::RadioButtonAllTracksOnClick() {
  if (!p_.view.allTracksChosen() || !tracksListed_) return;
  for (std::size_t i = 0; i < p_.listing.count(); ++i)
    p_.listing.setSelected(i, i > static_cast<std::size_t>(kTrackRowOffset));
}

void GrabLoop::ButtonCloseOnClick() {
  if (busy()) return;
  if (!tracksListed_ || !p_.listing.firstSelectedTrack()) {
    p_.messages.Inform("Hmmm... Which track shall I grab?");
    return;
  }
  p_.view.DISABLEUI();
  CheckSelectedTracks();
  trackPending_ = true;
  if (!p_.listing.firstSelectedTrack()) {
    p_.view.ENABLEUI();
    return;
  }
  LeechStopped = false;
  grabbing_ = true;
  if (GrabNextTrack()) p_.grabTimer.start(kGrabIntervalMs);
}

void GrabLoop::CheckSelectedTracks() {
  const auto overwriteDeclined = [this](const std::string& file) {
    return FileOpensForReading(file) &&
           !p_.messages.AskYesNo(CutShortString("File named: " + file + " already exists! OverWrite ?"));
  };
  for (const int track : p_.listing.selectedTracks()) {
    const std::string grabbed = leechedFile(track);
    if (overwriteDeclined(grabbed)) {
      p_.listing.setTrackSelected(track, false);
      continue;
    }
    if (p_.encodingList.contains(grabbed)) {
      p_.messages.Inform("Already have track " + std::to_string(track) + " on encoding list!");
      p_.listing.setTrackSelected(track, false);
      continue;
    }
    if (overwriteDeclined(EncodedFileName(p_.settings, p_.view.baseName(), track)))
      p_.listing.setTrackSelected(track, false);
  }
}

bool GrabLoop::GrabNextTrack() {
  const int track = *p_.listing.firstSelectedTrack();
  TLeechSet& leech = p_.settings.LeechSet;
  leech.CurrentTrack = static_cast<std::int16_t>(track);
  leech.BuildSwitches();
  const LeechRequest request = BuildLeechGrab(p_.settings, p_.view.baseName(), track);
  leech.LeechSession = p_.sessions.StartLeechSession(request.command, request.title);
  grabJudged_ = false;
  if (leech.LeechSession == 0) {
    // The launcher has shown why. Going on would hand over a file that
    // was never written.
    endGrabRun();
    return false;
  }
  p_.view.setCaption("Leeching track: " + std::to_string(track));
  return true;
}

void GrabLoop::ADDLEECHEDTRACK() {
  p_.encodingList.append(leechedFile(p_.settings.LeechSet.CurrentTrack));
}

void GrabLoop::endGrabRun() {
  p_.grabTimer.stop();
  grabbing_ = false;
  p_.view.setCaption(kIdleCaption);
  p_.view.ENABLEUI();
}

// Once per grab: the error output, the track's row, and in the add mode
// the hand-off. Later ticks of the same grab (the auto-encode mode waits
// for the encoder tick after tick) leave it alone.
void GrabLoop::judgeFinishedGrab() {
  grabJudged_ = true;
  const int track = p_.settings.LeechSet.CurrentTrack;
  const LeechErrors errors = ReadLeechErr(p_.settings.StartDir, LeechRequestKind::Grab);
  if (!errors.readable) {
    p_.messages.Inform(UnreadableOutputMessage(p_.settings.StartDir + kLeechErrFile));
    LeechStopped = true;
  } else if (errors.reported) {
    p_.messages.Inform(LeechErrMessage(errors.lines, LeechRequestKind::Grab));
    LeechStopped = true;
  }
  p_.listing.setTrackSelected(track, false);
  if (!LeechStopped && !FileOpensForReading(leechedFile(track))) {
    p_.messages.Inform(CutShortString("Leech wrote no file " + leechedFile(track) + "!"));
    LeechStopped = true;
  }
  if (p_.view.afterGrabMode() == AfterGrab::AddToEncodingList && !LeechStopped) ADDLEECHEDTRACK();
}

void GrabLoop::LeechGrabTimerOnTimer() {
  if (!p_.sessions.SessionEnded(p_.settings.LeechSet.LeechSession)) return;
  if (!grabJudged_) judgeFinishedGrab();

  if (p_.view.afterGrabMode() == AfterGrab::AutoEncode && !LeechStopped) {
    if (p_.encodingRun.active()) return;  // the hand-off waits for the encoder
    if (trackPending_) {
      trackPending_ = false;
      ADDLEECHEDTRACK();
      p_.view.setCaption("Encoding Track: " + std::to_string(p_.settings.LeechSet.CurrentTrack));
      p_.encodingRun.BitBtnRunOnClick();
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
  if (!grabbing_) return;
  p_.grabTimer.stop();
  p_.listing.deselectAll();
  p_.sessions.StopSession(p_.settings.LeechSet.LeechSession);
  LeechStopped = true;
  p_.grabTimer.start(kGrabIntervalMs);
}

void GrabLoop::MenuItem11OnClick() {
  if (!grabbing_) return;
  p_.grabTimer.stop();
  p_.listing.deselectAll();
  p_.grabTimer.start(kGrabIntervalMs);
}

}  // namespace tonvik
