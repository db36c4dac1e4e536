#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>

#include "cdgrab/grab_loop.h"
#include "outside/encoder_interface.h"
#include "tests/recording_messages.h"
#include "tests/run_fakes.h"
#include "tests/temp_dir.h"

namespace tonvik {
namespace {

namespace fs = std::filesystem;
using namespace test;

class FakeGrabView : public GrabView {
public:
  void ENABLEUI() override { calls.push_back("ENABLEUI"); }
  void DISABLEUI() override { calls.push_back("DISABLEUI"); }
  void setCaption(const std::string& text) override { captions.push_back(text); }
  std::string baseName() const override { return base; }
  AfterGrab afterGrabMode() const override { return mode; }
  bool allTracksChosen() const override { return allTracks; }
  std::vector<std::string> grabTags(int track) const override {
    return {"--tag", "title=Title " + std::to_string(track)};
  }
  EntryOutput trackOutput(int track) const override {
    const auto found = outputs.find(track);
    return found == outputs.end() ? EntryOutput{} : found->second;
  }
  void trackHandedOn(const std::string& mp3Path, const EntryOutput&) override { handedOn.push_back(mp3Path); }
  int readOffset() const override { return offset; }
  void trackGrabbed(int track, const std::string& file, const std::string& output) override {
    grabbedTracks.push_back(std::to_string(track) + " " + file + " " + output);
  }
  void grabRunEnded(const std::string& baseName, const std::string& switches, int readOffset) override {
    runsEnded.push_back(baseName + "|" + switches + "|" + std::to_string(readOffset));
  }
  std::vector<std::string> calls, captions, handedOn, grabbedTracks, runsEnded;
  int offset = 0;
  std::map<int, EntryOutput> outputs;  // tracks named by a pattern
  AfterGrab mode = AfterGrab::AddToEncodingList;
  bool allTracks = false;
  std::string base = "Track";
};

// Builds a listing of one title line, six header lines and one line per track. The title does not
// become a row, so the listing holds 6 + tracks rows: tocText(3) gives 9, with "header 1" at row 0
// and track 1 at row 6.
std::string tocText(int tracks) {
  std::string text = "leech 0.1 - table of contents\n";
  for (int i = 1; i <= 6; ++i) text += "header " + std::to_string(i) + "\n";
  for (int t = 1; t <= tracks; ++t) text += "track " + std::to_string(t) + " audio\n";
  return text;
}

// An encoder error output that counts as success: the banner and blank lines, nothing more. An
// error line in its place, as in AFailedEncodingRunDoesNotEndTheGrabRun, brings up a message.
const std::string kGoodReport = std::string(kEncoderBanner) + "\n\n";

class GrabLoopTest : public ::testing::Test {
protected:
  GrabLoopTest() {
    settings.StartDir = dir.path();
    settings.LeechSet.LeechPath = "/opt/tonvik/";
    settings.LeechSet.CDDrive = "/dev/sr0";
    settings.LeechSet.TempPath = dir.path() + "tmp/";
    settings.EnvSet.OutPath = dir.path() + "mp3/";
    settings.EnvSet.DeriveOutPathSlashed();
    settings.EncoderSet.EncoderPath = "l3enc";
    settings.RunParam.Bitrate = 128000;
    fs::create_directories(settings.LeechSet.TempPath);
    fs::create_directories(settings.EnvSet.OutPath);
    // Not a member of the fixture, so its value would outlive a test; it is cleared here so that a
    // stop in one test cannot leak into the next.
    RunStopped = false;
  }

  // Plays a whole successful query. finishLast takes the error output first and the standard
  // output second, so the empty string means no error. The scan is itself a grabber start, which
  // is why the first grab after it has start index 1 and why grabberStarts() is already 1 before
  // any track is grabbed.
  void scan(int tracks) {
    loop.BitBtn1OnClick();
    sessions.finishLast("", tocText(tracks));
    loop.LeechScanTimerOnTimer();
  }
  // Goes by track number, not by row, and only adds: marks set earlier stay until the loop or a
  // new scan removes them.
  void select(std::initializer_list<int> tracks) {
    for (int t : tracks) listing.setTrackSelected(t, true);
  }
  // Track numbers are padded to two digits: 3 gives Track_03.wav and 12 gives Track_12.wav. The
  // base is fixed to "Track" and does not follow view.base, which lets a test change the view's
  // name and still look for the old file.
  std::string grabbed(int track) const {
    return settings.LeechSet.TempPath + "Track_" + (track < 10 ? "0" : "") + std::to_string(track) + ".wav";
  }
  // The grabber ends well: its file is there and its stderr empty.
  void grabberFinishes() {
    // The file name comes from CurrentTrack, so this is right only while a grab is the session
    // started last. The file must exist before the loop's next tick, as a good ending without a
    // file is reported as an error.
    WriteFile(grabbed(settings.LeechSet.CurrentTrack), "RIFF");
    sessions.finishLast("", "progress\n");
  }
  // Auto-encode mode: track 1 grabbed and its encoding run started.
  void handOverFirstOfTwoTracksForEncoding() {
    // Leaves the fixture with the grab run still on, track 2 waiting and the encoder as the last
    // session, so a following finishLast ends the encoder and not a grabber. The hand-off only
    // queues the start of the encoding run on the UI thread, hence the runNext at the end.
    view.mode = AfterGrab::AutoEncode;
    scan(2);
    select({1, 2});
    loop.ButtonCloseOnClick();
    grabberFinishes();
    grabTick();
    ASSERT_TRUE(ui.runNext());
  }
  // Ticks only while the timer is active, as a real one would. Tests can therefore tick more often
  // than needed, even from inside a box, and a tick after the run's end does nothing.
  void grabTick() {
    if (grabTimer.isActive()) loop.LeechGrabTimerOnTimer();
  }
  void encodeTick() {
    if (encodeTimer.isActive()) encoding.TimerCheckOnTimer();
  }
  // The index counts the starts of all sessions, scans and encoders included: after one scan, 1 is
  // the first grab. A start that never happened makes at() throw, which fails the test instead of
  // reading past the end.
  std::vector<std::string> grabberArgs(std::size_t start) { return sessions.starts.at(start).command.args; }
  // Runs inside the first box only, as one burst of events would.
  void whileTheBoxIsOpen(std::function<void()> events) {
    // The flag is set before the events run, so a second box opened by those very events does not
    // run them again and recurse. The hook stays installed but spent; a test that needs it again
    // installs a new one.
    messages.whileOpen = [events, done = false]() mutable {
      if (!std::exchange(done, true)) events();
    };
  }
  // Counts by program path, so scans, drive and disc descriptions and grabs all count while
  // encoder starts do not. Starts that failed are not among the recorded ones.
  int grabberStarts() {
    int count = 0;
    for (const auto& s : sessions.starts) count += s.command.program == "/opt/tonvik/leech";
    return count;
  }

  TempDir dir;
  LiveSettings settings;
  TrackListing listing;
  EncodingList encodingList;
  RecordingMessages messages;
  ScriptedSessions sessions{messages};
  FakeTimer scanTimer, grabTimer, encodeTimer;
  QueuedUiThread ui;
  RecordingTones tones;
  RecordingView encodingView;
  FakeGrabView view;
  // Members are built in the order they are declared, so the encoding run has to follow the parts
  // it is given, and the loop has to follow the encoding run. Moving either one up would hand it
  // objects that do not exist yet.
  EncodingRun encoding{{settings, encodingList, sessions, messages, encodeTimer, ui, tones, encodingView}};
  GrabLoop loop{{settings, listing, sessions, messages, scanTimer, grabTimer, view, encodingList, encoding}};
};

TEST_F(GrabLoopTest, ScanFillsTheListingAndSelectsAllTracksWhenAsked) {
  view.allTracks = true;
  loop.BitBtn1OnClick();
  EXPECT_TRUE(scanTimer.active);
  EXPECT_EQ(scanTimer.interval, 1000);
  EXPECT_EQ(sessions.last().title, "Scanning CD");
  EXPECT_EQ(sessions.last().command.args, (std::vector<std::string>{"/dev/sr0", "toc"}));
  // A tick while the session still runs must change nothing but leave the timer going; the listing
  // is read only on the tick after the end.
  loop.LeechScanTimerOnTimer();
  EXPECT_TRUE(scanTimer.active) << "still running";
  sessions.finishLast("", tocText(3));
  loop.LeechScanTimerOnTimer();
  EXPECT_FALSE(scanTimer.active);
  EXPECT_TRUE(loop.TracksListed());
  ASSERT_EQ(listing.count(), 9u);
  EXPECT_EQ(listing.row(0), "header 1");
  EXPECT_EQ(listing.row(6), "track 1 audio");
  // selectedTracks() speaks of track numbers while isSelected() takes a row: row 5 is the last
  // header, just before track 1 at row 6. Choosing all tracks must not mark the headers.
  EXPECT_EQ(listing.selectedTracks(), (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(listing.isSelected(5));
  EXPECT_EQ(view.captions, (std::vector<std::string>{"Scanning CD...", "CD Leeching"}));
  EXPECT_EQ(view.calls, (std::vector<std::string>{"DISABLEUI", "ENABLEUI"}));
  // After a clean query both output files are removed. After an error the error file is kept, as
  // the next test checks.
  EXPECT_FALSE(fs::exists(dir.path() + "LeechOut.tmp") || fs::exists(dir.path() + "LeechErr.tmp"));
  EXPECT_TRUE(messages.texts().empty());
}

// Any error output spoils a query even when a full listing came with it: the 6 + 2 rows are shown,
// but TracksListed() stays false and a marked track cannot be grabbed. The box gives the two error
// lines in the order they were written.
TEST_F(GrabLoopTest, QueryErrorIsShownAndLeavesNoTracksToGrab) {
  loop.BitBtn1OnClick();
  sessions.finishLast("cannot open /dev/sr0\nNo medium found\n", tocText(2));
  loop.LeechScanTimerOnTimer();
  EXPECT_FALSE(loop.TracksListed());
  EXPECT_EQ(listing.count(), 8u) << "what the query listed is still shown";
  select({1});
  loop.ButtonCloseOnClick();
  EXPECT_EQ(messages.texts(), (std::vector<std::string>{"LeechErr: cannot open /dev/sr0\n\rNo medium found",
                                                        "Hmmm... Which track shall I grab?"}));
  EXPECT_TRUE(fs::exists(dir.path() + "LeechErr.tmp"));
  EXPECT_EQ(grabberStarts(), 1);
}

// The session is fed the same text a scan would print, track lines included. What decides is which
// query was started, not what its output looks like, so the marked track 1 is still no track to
// grab.
TEST_F(GrabLoopTest, DescriptionsListButAreNoTracks) {
  loop.MenuItem2OnClick();
  EXPECT_EQ(sessions.last().title, "Leech: Talking to CD-ROM Drive about CD...");
  sessions.finishLast("", tocText(3));
  loop.LeechScanTimerOnTimer();
  EXPECT_FALSE(loop.TracksListed());
  select({1});
  loop.ButtonCloseOnClick();
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"Hmmm... Which track shall I grab?"});
}

TEST_F(GrabLoopTest, NothingToGrab) {
  scan(3);
  // setSelected takes a row, and row 2 is a header. A selection of headers alone has to count as
  // no track chosen.
  listing.setSelected(2, true);
  loop.ButtonCloseOnClick();
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"Hmmm... Which track shall I grab?"});

  // Every track declined: straight back to idle, no message.
  RecordingMessages quiet;
  WriteFile(grabbed(1), "old");
  WriteFile(grabbed(2), "old");
  // No answers are queued, and an unanswered question counts as No. Both tracks are declined, so
  // the three messages are the earlier one and two questions, and the only grabber start is still
  // the scan.
  select({1, 2});
  loop.ButtonCloseOnClick();
  EXPECT_FALSE(loop.busy());
  EXPECT_EQ(grabberStarts(), 1);
  EXPECT_EQ(messages.texts().size(), 3u);
  EXPECT_EQ(messages.texts()[1], "File named: " + grabbed(1) + " already exists! OverWrite ?");
  EXPECT_EQ(view.calls.back(), "ENABLEUI");
}

// Each track meets the checks in turn: WAV on disc, already on the list, MP3 on disc. Track 1
// passes them all. Track 2 gets a Yes for its WAV but is dropped because the list has it. Track 3
// has no WAV, so its only question is about the MP3, and No drops it. Dropped tracks lose their
// mark, which leaves {1}.
TEST_F(GrabLoopTest, TrackAlreadyOnTheEncodingListIsNotGrabbed) {
  scan(3);
  WriteFile(grabbed(2), "old");
  encodingList.append(grabbed(2));
  WriteFile(settings.EnvSet.OutPath + "Track_03.mp3", "old");
  messages.answerNext(true);  // overwrite track 2's WAV
  messages.answerNext(false); // but not track 3's MP3
  select({1, 2, 3});
  loop.ButtonCloseOnClick();
  EXPECT_EQ(messages.texts(), (std::vector<std::string>{
                                  "File named: " + grabbed(2) + " already exists! OverWrite ?",
                                  "Already have track 2 on encoding list!",
                                  "File named: " + settings.EnvSet.OutPath + "Track_03.mp3 already exists! OverWrite ?"}));
  EXPECT_EQ(listing.selectedTracks(), std::vector<int>{1});
  EXPECT_EQ(grabberArgs(1)[2], "1");
}

// Names from a pattern: the checks and the hand-off speak of the track's
// own MP3, and two tracks of one name in a run do not share it.
TEST_F(GrabLoopTest, TracksNamedByAPatternAreCheckedAndHandedOnByTheirOwnMp3) {
  scan(4);
  const std::string album = settings.EnvSet.OutPath + "Album/";
  view.outputs[1] = {album + "01 One.mp3", "/cache/cover.jpg"};
  view.outputs[2] = {album + "Same.mp3", ""};
  view.outputs[3] = {album + "./Same.mp3", ""};
  view.outputs[4] = {album + "04 Four.mp3", ""};
  std::filesystem::create_directories(album);
  WriteFile(album + "04 Four.mp3", "old");
  messages.answerNext(false);  // keep track 4's MP3
  select({1, 2, 3, 4});
  loop.ButtonCloseOnClick();
  // Track 4's question comes before the clash of tracks 2 and 3, so clashes within the run are
  // looked for after the questions about each track. "Same.mp3" and "./Same.mp3" count as one file
  // although the text differs; the lower track keeps it and the later one loses its mark.
  EXPECT_EQ(messages.texts(),
            (std::vector<std::string>{"File named: " + album + "04 Four.mp3 already exists! OverWrite ?",
                                      "Tracks 2 and 3 would both be encoded to " + album + "./Same.mp3!"}));
  EXPECT_EQ(listing.selectedTracks(), (std::vector<int>{1, 2}));
  // Names that arrive during the run change neither the checked MP3s nor the tags.
  view.outputs[1] = {album + "Renamed.mp3", ""};

  grabberFinishes();
  grabTick();
  ASSERT_EQ(encodingList.count(), 1u);
  EXPECT_EQ(encodingList.outputAt(0), (EntryOutput{album + "01 One.mp3", "/cache/cover.jpg"}));
  EXPECT_EQ(view.handedOn, std::vector<std::string>{album + "01 One.mp3"});
}

// The tracks are marked as 12 and 3 but grabbed in ascending order. One tick after a grab's end
// does both jobs: it puts the finished WAV on the list and starts the next grabber.
TEST_F(GrabLoopTest, AddModeAddsEachTrackWhenItsGrabHasEnded) {
  scan(12);
  select({12, 3});
  loop.ButtonCloseOnClick();
  EXPECT_TRUE(grabTimer.active);
  EXPECT_EQ(grabTimer.interval, 2500);
  EXPECT_EQ(settings.LeechSet.CurrentTrack, 3);
  EXPECT_EQ(sessions.last().title, "Leech: Leeching track: 3");
  // The grabber is given only the base path "Track"; the number and ".wav" of the expected file
  // are not part of the argument. The tags from the view come last.
  EXPECT_EQ(sessions.last().command.args,
            (std::vector<std::string>{"/dev/sr0", "t", "3", settings.LeechSet.TempPath + "Track", "-d0", "-b0", "-r0",
                                      "-s0", "-m0", "-j0", "-w0", "--tag", "title=Title 3"}));
  grabTick();
  EXPECT_TRUE(encodingList.empty()) << "not before the grab has ended";
  grabberFinishes();
  grabTick();
  EXPECT_EQ(encodingList.paths(), std::vector<std::string>{grabbed(3)});
  EXPECT_EQ(settings.LeechSet.CurrentTrack, 12);
  grabberFinishes();
  grabTick();
  EXPECT_EQ(encodingList.paths(), (std::vector<std::string>{grabbed(3), grabbed(12)}));
  EXPECT_FALSE(grabTimer.active);
  EXPECT_FALSE(loop.busy());
  EXPECT_EQ(view.captions.back(), "CD Leeching");
  EXPECT_EQ(view.captions[view.captions.size() - 2], "Leeching track: 12");
  EXPECT_FALSE(encoding.active()) << "adding starts no run";
  EXPECT_TRUE(messages.texts().empty());
}

TEST_F(GrabLoopTest, JustGrabAddsNothing) {
  view.mode = AfterGrab::JustGrab;
  scan(2);
  select({1, 2});
  loop.ButtonCloseOnClick();
  grabberFinishes();
  grabTick();
  grabberFinishes();
  grabTick();
  EXPECT_FALSE(grabTimer.active);
  EXPECT_TRUE(encodingList.empty());
  EXPECT_TRUE(fs::exists(grabbed(1)) && fs::exists(grabbed(2)));
}

TEST_F(GrabLoopTest, AutoEncodeAlternatesGrabbingAndEncoding) {
  view.mode = AfterGrab::AutoEncode;
  encodingView.autoEncode = true;
  settings.EnvSet.EraseAfterEncoding = true;
  scan(3);
  select({1, 2, 3});
  loop.ButtonCloseOnClick();
  // Each round depends on which session is the latest: grabberFinishes ends the grabber, runNext
  // starts the encoder, and the next finishLast therefore ends the encoder. Leaving out runNext
  // would make that finishLast act on the grabber's session again.
  for (int track = 1; track <= 3; ++track) {
    EXPECT_EQ(settings.LeechSet.CurrentTrack, track);
    grabberFinishes();
    grabTick();
    EXPECT_EQ(view.captions.back(), "Encoding Track: " + std::to_string(track));
    EXPECT_EQ(encodingList.paths(), std::vector<std::string>{grabbed(track)});
    ASSERT_TRUE(ui.runNext()) << "the encoding run starts";
    const int grabsSoFar = grabberStarts();
    grabTick();
    grabTick();
    EXPECT_EQ(grabberStarts(), grabsSoFar) << "the next grab waits for the encoder";
    sessions.finishLast(kGoodReport);
    encodeTick();
    encodeTick();
    EXPECT_FALSE(encoding.active());
    EXPECT_FALSE(fs::exists(grabbed(track))) << "erased after encoding, never asked";
    // With the encoder done, this tick starts the next track's grabber; in the third round there
    // is none left, and it ends the run instead.
    grabTick();
  }
  EXPECT_FALSE(grabTimer.active);
  EXPECT_TRUE(encodingList.empty());
  EXPECT_TRUE(messages.texts().empty());
}

// An encoder's error gives its one message and the loop goes on to track 2. A grabber's error is
// treated differently and ends the whole run, see GrabErrorEndsTheRunWithoutHandingOn.
TEST_F(GrabLoopTest, AFailedEncodingRunDoesNotEndTheGrabRun) {
  handOverFirstOfTwoTracksForEncoding();
  sessions.finishLast("l3enc: cannot read input\n");
  encodeTick();
  EXPECT_FALSE(encoding.active());
  grabTick();
  EXPECT_EQ(settings.LeechSet.CurrentTrack, 2);
  EXPECT_TRUE(grabTimer.active);
  EXPECT_EQ(messages.texts().size(), 1u);
}

TEST_F(GrabLoopTest, StopNowAndOnTrackDone) {
  scan(3);
  select({1, 2, 3});
  loop.ButtonCloseOnClick();
  // MenuItem10OnClick only ends the session; the loop winds up on the next tick, so the timer must
  // still be active here. No message appears, as the user asked for the stop.
  loop.MenuItem10OnClick();
  EXPECT_EQ(sessions.stops.size(), 1u);
  EXPECT_TRUE(grabTimer.active);
  grabTick();
  EXPECT_FALSE(grabTimer.active);
  EXPECT_TRUE(encodingList.empty()) << "the interrupted track is not added";

  select({2, 3});
  loop.ButtonCloseOnClick();
  // MenuItem11OnClick lets the current track finish and be handed on, but track 3 is never
  // started. That this run began with track 2 also shows that the interrupted track 1 had lost its
  // mark.
  loop.MenuItem11OnClick();
  grabberFinishes();
  grabTick();
  EXPECT_EQ(encodingList.paths(), std::vector<std::string>{grabbed(2)});
  EXPECT_FALSE(grabTimer.active);
  EXPECT_TRUE(messages.texts().empty());
}

// Between two grabs there is no grabber to stop, so the attempt brings up a message. The request
// still counts: the next tick ends the grab run without starting track 2, and the encoder is not
// touched.
TEST_F(GrabLoopTest, StopNowWhileTheEncoderWorksFindsTheGrabberGone) {
  handOverFirstOfTwoTracksForEncoding();
  loop.MenuItem10OnClick();
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"Cannot stop it! Error: 3"});
  grabTick();
  EXPECT_FALSE(grabTimer.active);
  EXPECT_TRUE(encoding.active()) << "the encoding run goes on";
}

// Scan, descriptions and grab share one grabber, so whichever is running shuts out the others. The
// refused clicks must be silent and without side effects: no box, no scan timer during a grab, and
// the 6 + 2 rows kept, although a scan that starts does empty the listing.
TEST_F(GrabLoopTest, OneGrabberSessionAtATime) {
  loop.BitBtn1OnClick();
  loop.MenuItem1OnClick();
  loop.MenuItem2OnClick();
  loop.BitBtn1OnClick();
  loop.ButtonCloseOnClick();
  EXPECT_EQ(grabberStarts(), 1) << "refused while a scan runs";
  sessions.finishLast("", tocText(2));
  loop.LeechScanTimerOnTimer();

  select({1});
  loop.ButtonCloseOnClick();
  loop.BitBtn1OnClick();
  loop.MenuItem1OnClick();
  loop.ButtonCloseOnClick();
  EXPECT_EQ(grabberStarts(), 2) << "refused while a grab runs";
  EXPECT_FALSE(scanTimer.active);
  EXPECT_EQ(listing.count(), 8u) << "the listing is left alone";
  grabberFinishes();
  grabTick();

  // "On Track Done" has no track to finish in a query: it leaves it alone.
  loop.BitBtn1OnClick();
  loop.MenuItem11OnClick();
  EXPECT_TRUE(scanTimer.active);
  EXPECT_FALSE(grabTimer.active);
  EXPECT_TRUE(sessions.stops.empty());
  EXPECT_TRUE(messages.texts().empty());
}

// "Now" ends a scan or a description as it ends a grab. The user asked for
// it, so no box tells of the signal, and a listing cut short lists no
// tracks to grab.
TEST_F(GrabLoopTest, StopNowEndsAQuery) {
  const struct {
    const char* what;
    void (GrabLoop::*start)();
  } queries[] = {{"scan", &GrabLoop::BitBtn1OnClick},
                 {"drive", &GrabLoop::MenuItem1OnClick},
                 {"disc", &GrabLoop::MenuItem2OnClick}};
  for (const auto& query : queries) {
    SCOPED_TRACE(query.what);
    (loop.*query.start)();
    const std::uint16_t session = sessions.last().session;
    // The partial listing is written straight to the session's output file because
    // MenuItem10OnClick, not finishLast, ends this session. It holds two whole track lines, so
    // TracksListed() must turn false on account of the stop and not for lack of tracks.
    WriteFile(sessions.last().command.stdoutFile, tocText(2));  // what it had listed so far
    loop.MenuItem10OnClick();
    EXPECT_EQ(sessions.stops, std::vector<std::uint16_t>{session});
    EXPECT_FALSE(sessions.running(session));
    loop.LeechScanTimerOnTimer();
    EXPECT_FALSE(loop.busy());
    EXPECT_FALSE(scanTimer.active);
    EXPECT_FALSE(loop.TracksListed());
    EXPECT_EQ(view.calls.back(), "ENABLEUI");
    EXPECT_EQ(view.captions.back(), "CD Leeching");
    // Cleared so that the next round compares only its own stop.
    sessions.stops.clear();
  }
  select({1});
  loop.ButtonCloseOnClick();
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"Hmmm... Which track shall I grab?"});
}

// Ended already, only not yet seen: there is nothing left to stop, and the
// next tick lists what it found.
TEST_F(GrabLoopTest, StopNowAfterTheScanEndedKeepsItsListing) {
  loop.BitBtn1OnClick();
  sessions.finishLast("", tocText(2));
  loop.MenuItem10OnClick();
  loop.LeechScanTimerOnTimer();
  EXPECT_TRUE(loop.TracksListed());
  EXPECT_TRUE(sessions.stops.empty());
  EXPECT_TRUE(messages.texts().empty());
}

TEST_F(GrabLoopTest, FailedGrabberStartsEndAtOnceAndAddNothing) {
  scan(2);
  select({1, 2});
  // The start fails with a box of its own from the sessions, so the loop must add no second
  // message and must not go on to track 2.
  sessions.failNextStart = true;
  loop.ButtonCloseOnClick();
  EXPECT_FALSE(grabTimer.active);
  EXPECT_FALSE(loop.busy());
  EXPECT_EQ(view.calls.back(), "ENABLEUI");
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"cannot start /opt/tonvik/leech"});
  EXPECT_TRUE(encodingList.empty());

  sessions.failNextStart = true;
  whileTheBoxIsOpen([&] { loop.BitBtn1OnClick(); });  // refused: this scan is still starting
  loop.BitBtn1OnClick();
  EXPECT_FALSE(scanTimer.active);
  // The failed starts are not counted, so the 1 is the scan at the top. Had the click inside the
  // box got through, it would have been a good start and made this 2, as failNextStart covers one
  // start only.
  EXPECT_EQ(sessions.startCount(), 1u) << "only the first scan started: the one inside the box was refused";
  EXPECT_EQ(view.captions.back(), "CD Leeching");
  EXPECT_EQ(messages.texts().size(), 2u);
}

TEST_F(GrabLoopTest, MissingOrUnreadableOutputIsReportedOnce) {
  scan(2);
  select({1, 2});
  loop.ButtonCloseOnClick();
  // An empty error output is not enough: the WAV has to be there as well. The second tick checks
  // that the message is not repeated.
  sessions.finishLast("", "");  // ended well, but wrote no file
  grabTick();
  grabTick();
  EXPECT_FALSE(grabTimer.active);
  EXPECT_TRUE(encodingList.empty());
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"Leech wrote no file " + grabbed(1) + "!"});

  select({2});
  loop.ButtonCloseOnClick();
  grabberFinishes();
  // The WAV exists, but without the error file the loop cannot know that the grab went well, so it
  // reports the file and hands nothing on.
  fs::remove(dir.path() + "LeechErr.tmp");
  grabTick();
  EXPECT_FALSE(grabTimer.active);
  EXPECT_TRUE(encodingList.empty());
  EXPECT_EQ(messages.texts().back(), "Cannot read " + dir.path() + "LeechErr.tmp!");

  loop.BitBtn1OnClick();
  sessions.finishLast("", "");
  fs::remove(dir.path() + "LeechOut.tmp");
  fs::remove(dir.path() + "LeechErr.tmp");
  loop.LeechScanTimerOnTimer();
  EXPECT_FALSE(loop.busy());
  // Both output files are gone, yet the query adds only one message to the two before it, and the
  // window is enabled again.
  EXPECT_EQ(messages.texts().size(), 3u);
  EXPECT_EQ(view.calls.back(), "ENABLEUI");
}

TEST_F(GrabLoopTest, TheHandOffNamesTheFileThatWasGrabbed) {
  scan(2);
  select({1, 2});
  loop.ButtonCloseOnClick();
  view.base = "Other";  // typed while the grab runs
  grabberFinishes();
  grabTick();
  EXPECT_EQ(encodingList.paths(), std::vector<std::string>{grabbed(1)});
  // Start 0 is the scan, 1 is track 1 and 2 is track 2. Track 2 starts after the name was changed,
  // so its argument shows that the base name is read once for the run and not once for each track.
  EXPECT_EQ(grabberArgs(2)[3], settings.LeechSet.TempPath + "Track") << "the whole run keeps its name";
  grabberFinishes();
  grabTick();
  EXPECT_EQ(encodingList.paths(), (std::vector<std::string>{grabbed(1), grabbed(2)}));
  EXPECT_TRUE(messages.texts().empty());
}

// "." would send every track to one MP3 (named up to the first dot), "/"
// would write outside the temporary directory.
TEST_F(GrabLoopTest, ABaseNameWithADotOrASlashIsRefused) {
  scan(2);
  // Each case gets its own loop, sessions and messages so that the counts start from zero, while
  // the listing and timers are shared with the fixture's idle loop. The track is marked after the
  // scan, since a scan fills the listing anew.
  for (const std::string base : {"Track.1", "../Track", "disc/Track", "."}) {
    RecordingMessages caseMessages;
    ScriptedSessions caseSessions{caseMessages};
    FakeGrabView caseView;
    GrabLoop caseLoop{{settings, listing, caseSessions, caseMessages, scanTimer, grabTimer, caseView, encodingList,
                       encoding}};
    caseView.base = base;
    caseLoop.BitBtn1OnClick();
    caseSessions.finishLast("", tocText(2));
    caseLoop.LeechScanTimerOnTimer();
    listing.setTrackSelected(1, true);
    caseLoop.ButtonCloseOnClick();
    EXPECT_EQ(caseMessages.texts(),
              std::vector<std::string>{"The base name " + base + " must not hold \".\" or \"/\"!"});
    EXPECT_FALSE(caseLoop.busy());
    EXPECT_EQ(caseSessions.startCount(), 1u) << "only the scan";
    EXPECT_EQ(caseView.calls.back(), "ENABLEUI") << "nothing was started";
  }
  // A blank is allowed in a base name. The fixture's own loop is used here; it knows of tracks
  // from the scan at the top of the test.
  view.base = "Track 1";
  select({1});
  loop.ButtonCloseOnClick();
  EXPECT_TRUE(loop.busy());
}

// A grabbed Track_01.wav and an x/Track_01.wav on the list both encode
// to Track_01.mp3.
TEST_F(GrabLoopTest, ATrackWhoseMp3AnEntryAlreadyHasIsNotHandedOn) {
  const std::string mp3Of1 = settings.EnvSet.OutPath + "Track_01.mp3", mp3Of2 = settings.EnvSet.OutPath + "Track_02.mp3";
  scan(3);
  encodingList.append("/music/x/Track_01.wav");
  select({1, 2, 3});
  loop.ButtonCloseOnClick();
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"Cannot add " + grabbed(1) +
                                                       " to the encoding list: /music/x/Track_01.wav is also encoded to " +
                                                       mp3Of1 + "!"});
  EXPECT_EQ(settings.LeechSet.CurrentTrack, 2);
  // This entry comes after track 2 has passed its checks, so only a second look at the hand-off
  // can find the clash.
  encodingList.append("/music/y/Track_02.wav");  // added while track 2 is grabbed
  grabberFinishes();
  // The tick inside the box must neither hand on track 2 again nor lose track 3. The loop has to
  // be past track 2 before the box opens.
  whileTheBoxIsOpen([&] { grabTick(); });
  grabTick();
  messages.whileOpen = nullptr;
  EXPECT_EQ(messages.texts().back(), "Cannot add " + grabbed(2) +
                                         " to the encoding list: /music/y/Track_02.wav is also encoded to " + mp3Of2 + "!");
  EXPECT_EQ(settings.LeechSet.CurrentTrack, 3) << "the run goes on";
  grabberFinishes();
  grabTick();
  EXPECT_EQ(encodingList.paths(),
            (std::vector<std::string>{"/music/x/Track_01.wav", "/music/y/Track_02.wav", grabbed(3)}));
  EXPECT_TRUE(fs::exists(grabbed(2))) << "the grabbed file stays";

  // In the auto-encode mode a refused hand-off starts no encoding run.
  view.mode = AfterGrab::AutoEncode;
  encodingList.removeAll();
  encodingList.append("/music/z/Track_01.wav");
  select({1});
  messages.answerNext(true);  // Track_01.wav is there from before
  // Track 1 was never grabbed in this test, so a WAV is put in place to bring up the overwrite
  // question that the queued Yes is meant for. Without the file the Yes would be left over for a
  // later question.
  ASSERT_TRUE(fs::exists(grabbed(1)) || (WriteFile(grabbed(1), "old"), true));
  loop.ButtonCloseOnClick();
  EXPECT_FALSE(loop.busy()) << "refused at the check already";
  select({2});
  messages.answerNext(true);
  loop.ButtonCloseOnClick();
  encodingList.append("/music/z/Track_02.wav");
  grabberFinishes();
  grabTick();
  EXPECT_FALSE(encoding.active());
  EXPECT_EQ(encodingList.paths(), (std::vector<std::string>{"/music/z/Track_01.wav", "/music/z/Track_02.wav"}));
  // The refused hand-off was the run's last track; with no encoding run to wait for, the loop is
  // idle after this tick.
  grabTick();
  EXPECT_FALSE(loop.busy());
}

// An entry with an MP3 path of its own holds that MP3 as a name holds its
// default one: a track whose MP3 it is goes no further, at the check
// before the grab or at the hand-off after it.
TEST_F(GrabLoopTest, ATrackWhoseMp3IsAnEntrysOwnPathIsNotHandedOn) {
  const std::string mp3Of1 = settings.EnvSet.OutPath + "Track_01.mp3", mp3Of2 = settings.EnvSet.OutPath + "Track_02.mp3";
  scan(2);
  encodingList.append("/music/x/01 Low Tone.wav", {mp3Of1, ""});
  select({1, 2});
  loop.ButtonCloseOnClick();
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"Cannot add " + grabbed(1) +
                                                       " to the encoding list: /music/x/01 Low Tone.wav is also "
                                                       "encoded to " + mp3Of1 + "!"});
  EXPECT_EQ(settings.LeechSet.CurrentTrack, 2);
  // Added while track 2 is grabbed, its path spelt another way.
  encodingList.append("/music/y/02 Middle Tone.wav", {settings.EnvSet.OutPath + "./Track_02.mp3", "/c.jpg"});
  grabberFinishes();
  grabTick();
  // The entry's "./Track_02.mp3" and the track's Track_02.mp3 are matched as the same file, and
  // the message names it in the track's spelling.
  EXPECT_EQ(messages.texts().back(), "Cannot add " + grabbed(2) +
                                         " to the encoding list: /music/y/02 Middle Tone.wav is also encoded to " +
                                         mp3Of2 + "!");
  EXPECT_EQ(encodingList.paths(),
            (std::vector<std::string>{"/music/x/01 Low Tone.wav", "/music/y/02 Middle Tone.wav"}));
}

// The checks go in their order whatever the first answer was.
TEST_F(GrabLoopTest, AfterNoToTheWavQuestionTheOtherChecksStillCome) {
  // No answers are queued, so every question gets a No. Track 2 is still told that it is on the
  // list, and track 3 is still asked about its MP3 after the No to its WAV; both are dropped and
  // no run starts.
  scan(3);
  WriteFile(grabbed(2), "old");
  encodingList.append(grabbed(2));
  WriteFile(grabbed(3), "old");
  WriteFile(settings.EnvSet.OutPath + "Track_03.mp3", "old");
  select({2, 3});
  loop.ButtonCloseOnClick();
  EXPECT_EQ(messages.texts(), (std::vector<std::string>{
                                  "File named: " + grabbed(2) + " already exists! OverWrite ?",
                                  "Already have track 2 on encoding list!",
                                  "File named: " + grabbed(3) + " already exists! OverWrite ?",
                                  "File named: " + settings.EnvSet.OutPath + "Track_03.mp3 already exists! OverWrite ?"}));
  EXPECT_FALSE(loop.busy());
}

// Killed, crashed, or cut off by a file-size limit: what lies under the
// track's name may be an older file.
TEST_F(GrabLoopTest, AGrabberKilledByASignalHandsNothingOn) {
  scan(2);
  select({1, 2});
  loop.ButtonCloseOnClick();
  // With this file in place and an empty error output, the checks for a missing file and for error
  // text would both pass. The signal alone has to keep the track off the list.
  WriteFile(grabbed(1), "an older grab");
  sessions.killLast(SIGSEGV, "", "");
  grabTick();
  EXPECT_FALSE(grabTimer.active);
  EXPECT_TRUE(encodingList.empty());
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"Leech stopped by signal " + std::to_string(SIGSEGV) + " (" +
                                                       strsignal(SIGSEGV) + ")!"});

  loop.BitBtn1OnClick();
  // The output is a complete listing of two tracks, so its text gives no hint of the cut; the way
  // the session ended decides.
  sessions.killLast(SIGKILL, "", tocText(2));
  loop.LeechScanTimerOnTimer();
  EXPECT_FALSE(loop.TracksListed()) << "a listing cut short is no table of contents";
  EXPECT_EQ(messages.texts().size(), 2u);
}

// A box runs the event loop: the timers' ticks and other clicks arrive
// while it is open. Each handler puts the loop in order before it shows
// a box.
TEST_F(GrabLoopTest, AFinishedGrabsBoxFindsTheRunEnded) {
  struct Case {
    const char* what;
    AfterGrab mode;
    std::function<void()> ending;
  };
  // Each ending brings up one box in a different way. In the auto-encode rows grabberFinishes
  // first puts the WAV in place and the second call then gives the session its bad ending, so the
  // file's presence must not outweigh the error.
  const Case cases[] = {
      {"error output, add mode", AfterGrab::AddToEncodingList,
       [&] { sessions.finishLast("read error\n", ""); }},
      {"error output, auto-encode", AfterGrab::AutoEncode, [&] { grabberFinishes(), sessions.finishLast("read error\n"); }},
      {"no file written", AfterGrab::AddToEncodingList, [&] { sessions.finishLast("", ""); }},
      {"killed, auto-encode", AfterGrab::AutoEncode, [&] { grabberFinishes(), sessions.killLast(SIGKILL, ""); }},
  };
  for (const Case& c : cases) {
    view.mode = c.mode;
    encodingList.removeAll();
    fs::remove(grabbed(1));
    scan(2);
    select({1, 2});
    loop.ButtonCloseOnClick();
    const int grabsBefore = grabberStarts();
    // If the loop opened its box before ending the run, these ticks would find the timer active
    // and could start track 2 or report the same end again.
    whileTheBoxIsOpen([&] {
      grabTick();
      grabTick();
    });
    c.ending();
    grabTick();
    // Runs whatever was queued for the UI thread, so an encoding run wrongly handed on would start
    // here and be seen by the checks below.
    ui.runPending();
    EXPECT_EQ(grabberStarts(), grabsBefore) << c.what << ": no second grab";
    EXPECT_FALSE(grabTimer.active) << c.what;
    EXPECT_FALSE(loop.busy()) << c.what;
    EXPECT_TRUE(encodingList.empty()) << c.what << ": nothing handed on";
    EXPECT_FALSE(encoding.active()) << c.what;
    EXPECT_EQ(view.calls.back(), "ENABLEUI") << c.what;
    messages.whileOpen = nullptr;
  }
}

TEST_F(GrabLoopTest, AFailedGrabberStartIsReportedOnce) {
  scan(3);
  select({1, 2, 3});
  loop.ButtonCloseOnClick();
  grabberFinishes();
  // Set after track 1 has ended, so that the failure hits the start made by the next tick. That
  // tick hands on track 1 first, which is why the list holds it although the run ends there.
  sessions.failNextStart = true;  // track 2's start fails
  whileTheBoxIsOpen([&] {
    grabTick();
    grabTick();
  });
  grabTick();
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"cannot start /opt/tonvik/leech"});
  EXPECT_EQ(grabberStarts(), 2) << "the scan and track 1";
  EXPECT_FALSE(grabTimer.active);
  EXPECT_FALSE(loop.busy());
  EXPECT_EQ(encodingList.paths(), std::vector<std::string>{grabbed(1)});
}

TEST_F(GrabLoopTest, AQueryBoxFindsTheQueryOver) {
  loop.BitBtn1OnClick();
  // The first scan must be wholly wound up before its box opens: only then is the new scan
  // accepted. In contrast, a scan whose start is just failing refuses a click inside its box.
  whileTheBoxIsOpen([&] {
    if (scanTimer.isActive()) loop.LeechScanTimerOnTimer();
    loop.BitBtn1OnClick();  // a new scan, the first one being over
  });
  sessions.finishLast("No medium found\n", tocText(2));
  loop.LeechScanTimerOnTimer();
  EXPECT_EQ(grabberStarts(), 2);
  EXPECT_TRUE(loop.busy()) << "the second scan runs";
  EXPECT_TRUE(scanTimer.active);
  // The first handler returns only after the second scan has begun. It must not enable the window,
  // stop the timer or touch the listing after its box, as all three belong to the second scan by
  // then.
  EXPECT_EQ(view.calls.back(), "DISABLEUI");
  EXPECT_EQ(listing.count(), 0u) << "emptied for the second scan";
  sessions.finishLast("", tocText(2));
  loop.LeechScanTimerOnTimer();
  EXPECT_TRUE(loop.TracksListed());
  EXPECT_EQ(listing.count(), 8u);
}

TEST_F(GrabLoopTest, TheLeechButtonsQuestionsStartOneRun) {
  scan(2);
  WriteFile(grabbed(1), "old");
  messages.answerNext(true);
  messages.answerNext(true);
  select({1, 2});
  // The run counts as begun while its questions are open, so another Leech click, a scan and a
  // tick must all be refused. The second queued Yes is a spare: a nested run would use it and show
  // up as a second message.
  whileTheBoxIsOpen([&] {
    loop.ButtonCloseOnClick();
    loop.BitBtn1OnClick();
    grabTick();
  });
  loop.ButtonCloseOnClick();
  EXPECT_EQ(grabberStarts(), 2) << "the scan and one grab";
  EXPECT_EQ(messages.texts().size(), 1u);
  EXPECT_EQ(listing.count(), 8u) << "no scan emptied the listing";
  grabberFinishes();
  grabTick();
  grabberFinishes();
  grabTick();
  EXPECT_EQ(encodingList.paths(), (std::vector<std::string>{grabbed(1), grabbed(2)}));
}

TEST_F(GrabLoopTest, StopNowDuringTheLeechButtonsQuestionsGrabsNothing) {
  scan(2);
  WriteFile(grabbed(1), "old");
  WriteFile(grabbed(2), "old");
  messages.answerNext(true);
  messages.answerNext(true);
  select({1, 2});
  // The stop comes while track 1's question is open, and it outweighs the Yes given to that
  // question. No session is running yet, so nothing is recorded in stops and no message about a
  // failed stop appears.
  whileTheBoxIsOpen([&] { loop.MenuItem10OnClick(); });
  loop.ButtonCloseOnClick();
  EXPECT_EQ(messages.texts().size(), 1u) << "track 2 is not asked about";
  EXPECT_EQ(grabberStarts(), 1);
  EXPECT_FALSE(loop.busy());
  EXPECT_FALSE(grabTimer.active);
  EXPECT_TRUE(sessions.stops.empty());
}

// The partial WAV stays on disc but is not listed. A grab's error lines are shown last line first,
// unlike a query's. Only track 1 loses its mark; track 2 was not reached and stays selected for
// another try.
TEST_F(GrabLoopTest, GrabErrorEndsTheRunWithoutHandingOn) {
  scan(2);
  select({1, 2});
  loop.ButtonCloseOnClick();
  WriteFile(grabbed(1), "partial");
  sessions.finishLast("read error at sector 1234\nuncorrectable\n", "");
  grabTick();
  EXPECT_FALSE(grabTimer.active);
  EXPECT_TRUE(encodingList.empty());
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"LeechErr: uncorrectable\n\rread error at sector 1234"});
  EXPECT_TRUE(fs::exists(grabbed(1)));
  EXPECT_EQ(listing.selectedTracks(), std::vector<int>{2});
}

}  // namespace
}  // namespace tonvik

namespace tonvik {
namespace {

// The proof of a run: each grab that wrote its file is told with the
// grabber's output, the run's end once, and the drive's offset is the one
// known when Leech was pressed.
TEST_F(GrabLoopTest, EachGrabIsToldWithItsOutputAndTheRunEndOnceWithItsOffset) {
  view.offset = 667;
  scan(3);
  select({1, 2});
  loop.ButtonCloseOnClick();
  view.offset = -12;  // the drive named otherwise meanwhile: this run keeps +667
  const std::vector<std::string> first = grabberArgs(sessions.starts.size() - 1);
  ASSERT_GE(first.size(), 2u);
  EXPECT_NE(std::find(first.begin(), first.end(), "--read-offset"), first.end());
  EXPECT_EQ(*(std::find(first.begin(), first.end(), "--read-offset") + 1), "667");
  WriteFile(grabbed(1), "RIFF");
  sessions.finishLast("", "track 1: checksums: ...\n");
  grabTick();
  EXPECT_TRUE(view.runsEnded.empty()) << "track 2 is still to come";
  const std::vector<std::string> second = grabberArgs(sessions.starts.size() - 1);
  EXPECT_EQ(*(std::find(second.begin(), second.end(), "--read-offset") + 1), "667");
  WriteFile(grabbed(2), "RIFF");
  sessions.finishLast("", "track 2: checksums: ...\n");
  grabTick();
  EXPECT_EQ(view.grabbedTracks, (std::vector<std::string>{"1 " + grabbed(1) + " track 1: checksums: ...\n",
                                                          "2 " + grabbed(2) + " track 2: checksums: ...\n"}));
  ASSERT_EQ(view.runsEnded.size(), 1u);
  EXPECT_EQ(view.runsEnded[0], "Track|" + settings.LeechSet.Switches + "|667");
}

TEST_F(GrabLoopTest, AGrabStoppedOrKilledIsNoGrabAndARunOfNothingEndsUntold) {
  scan(2);
  select({1});
  loop.ButtonCloseOnClick();
  const std::vector<std::string> args = grabberArgs(sessions.starts.size() - 1);
  EXPECT_EQ(std::find(args.begin(), args.end(), "--read-offset"), args.end()) << "no offset, no option";
  // An older file under the track's name, and the grabber killed.
  WriteFile(grabbed(1), "RIFF");
  sessions.finish(sessions.starts.back().session, "", SIGKILL);
  grabTick();
  EXPECT_TRUE(view.grabbedTracks.empty());
  EXPECT_TRUE(view.runsEnded.empty());
}

}  // namespace
}  // namespace tonvik
