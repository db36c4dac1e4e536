// The CD window's engine: the grabber's queries, the grab run over the
// selected tracks, and the hand-off of each grabbed file to the encoding
// list, to an immediate encoding run, or to nobody. Two timers poll the
// grabber's session: the query timer every second, the grab timer every
// 2.5 seconds. UI thread only.
//
// One grabber session and one timer at a time: a query asked for while a
// query or a grab run is going is refused (the window greys those menu
// items out while busy()). "Now" stops a query or a grab run; "On Track
// Done" acts on grab runs only (the window greys it while querying()).
//
// A message box runs the event loop, so ticks and clicks arrive while one
// is open: every handler settles its state (phase, timer, flags, rows,
// list) first and shows its boxes last, and a tick that comes while a
// grabber is being started, or after its timer was stopped, does nothing.
// The launcher's word that a session has ended runs the due tick at once;
// the timers stay for a launcher that cannot tell.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/message_boxes.h"
#include "base/run_seams.h"
#include "cdgrab/track_listing.h"
#include "encoding/encoding_list.h"
#include "encoding/encoding_run.h"
#include "sessions/session_control.h"
#include "settings/settings_startup.h"

namespace tonvik {

enum class AfterGrab { AddToEncodingList, AutoEncode, JustGrab };

// What the loop needs of the CD window.
class GrabView {
public:
  virtual ~GrabView() = default;
  virtual void ENABLEUI() = 0;
  virtual void DISABLEUI() = 0;
  virtual void setCaption(const std::string& caption) = 0;
  virtual std::string baseName() const = 0;  // EditBaseName, "Track" at first
  virtual AfterGrab afterGrabMode() const = 0;
  virtual bool allTracksChosen() const = 0;  // "All Tracks" rather than "Selected Tracks"
  // A scan has listed a disc: its names can be looked up.
  virtual void discListed() {}
  // The grab of `track`: leech's --tag arguments, from the names known now.
  virtual std::vector<std::string> grabTags(int /*track*/) const { return {}; }
  // Where `track`'s MP3 goes and its cover, from the names known now; an
  // empty MP3 path keeps the usual name.
  virtual EntryOutput trackOutput(int /*track*/) const { return {}; }
  // The grabbed track goes to the encoder with this output.
  virtual void trackHandedOn(const std::string& /*mp3Path*/, const EntryOutput& /*output*/) {}
  // The drive's read offset in samples, for leech's --read-offset.
  virtual int readOffset() const { return 0; }
  // A grab left `file`, with leech's standard output (its checksums) as it
  // ended; called for a file written with unverified stretches too.
  virtual void trackGrabbed(int /*track*/, const std::string& /*file*/, const std::string& /*leechOutput*/) {}
  // A grab run that grabbed something is over, whether done, stopped or
  // failed, with the base name, switches and read offset its grabs had.
  virtual void grabRunEnded(const std::string& /*baseName*/, const std::string& /*switches*/, int /*readOffset*/) {}
};

struct GrabLoopParts {
  LiveSettings& settings;
  TrackListing& listing;
  SessionControl& sessions;
  MessageBoxes& messages;
  RunTimer& scanTimer;  // LeechScanTimer
  RunTimer& grabTimer;  // LeechGrabTimer
  GrabView& view;
  EncodingList& encodingList;
  EncodingRun& encodingRun;
};

inline constexpr int kScanIntervalMs = 1000;
inline constexpr int kGrabIntervalMs = 2500;

class GrabLoop {
public:
  explicit GrabLoop(GrabLoopParts parts) : p_(parts) {}

  void BitBtn1OnClick();    // Scan: the table of contents
  void MenuItem1OnClick();  // the drive's description
  void MenuItem2OnClick();  // the disc's description
  void LeechScanTimerOnTimer();

  void ButtonCloseOnClick();  // the Leech button: grab the selected tracks
  void LeechGrabTimerOnTimer();
  void MenuItem10OnClick();  // "Stop Leeching", "Now"
  void MenuItem11OnClick();  // "Stop Leeching", "On Track Done"
  void RadioButtonAllTracksOnClick();
  // The launcher says a session has ended: the grabber's, or in the
  // auto-encode mode the encoder's that the next grab waits for.
  void sessionEnded(std::uint16_t session);

  bool busy() const { return phase_ != Phase::Idle; }
  bool grabbing() const { return phase_ == Phase::Grabbing; }
  bool querying() const { return phase_ == Phase::Querying; }
  // In the auto-encode mode: the track is grabbed and being encoded; the
  // next grab waits for it.
  bool encodingGrabbedTrack() const { return phase_ == Phase::Grabbing && grabJudged_; }
  bool TracksListed() const { return tracksListed_; }
  bool TrackPending() const { return trackPending_; }

private:
  // Checking: the Leech button's questions before a grab run.
  enum class Phase { Idle, Querying, Checking, Grabbing };
  using Boxes = std::vector<std::string>;

  void startQuery(const char* verb, const char* caption, bool scan);
  void stopQuery();
  std::uint16_t startGrabber(const SessionCommand& command, const std::string& title);
  void CheckSelectedTracks();
  bool GrabNextTrack();
  // False, with the reason in `boxes`, when the list already holds an
  // entry that is encoded to the same MP3.
  bool ADDLEECHEDTRACK(Boxes& boxes);
  void judgeFinishedGrab(Boxes& boxes);
  void goOnAfterGrab(Boxes& boxes);
  void endGrabRun();
  void show(const Boxes& boxes);

  GrabLoopParts p_;
  Phase phase_ = Phase::Idle;
  bool tracksListed_ = false;
  bool trackPending_ = false;
  bool grabJudged_ = false;  // the current grab's end has been handled
  bool launching_ = false;   // a grabber start is under way
  bool stopWhenLaunched_ = false;
  bool queryStopped_ = false;  // by "Now": its listing is cut short
  // Fixed when the run starts, so the checks, the grabs and the hand-off
  // all speak of the same files whatever is typed meanwhile.
  std::string runBaseName_;
  // Each track's tags and MP3 as the names stood when the run started: a
  // lookup that ends or an edit made during the run changes neither, so no
  // MP3 is named otherwise than it was checked, nor tagged otherwise than
  // it is named.
  std::map<int, std::vector<std::string>> runTags_;
  std::map<int, EntryOutput> runOutputs_;
  int runReadOffset_ = 0;
  bool runGrabbedAny_ = false;  // a grab of this run left a file
  // The file the current grab writes: the one handed on.
  std::string grabbedFile_;
};

}  // namespace tonvik
