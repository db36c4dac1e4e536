/*
 * Drives an EncodingRun through scripted sessions, a fake timer and recorders for messages, view
 * calls and tones. Pressing Run starts the job of the first list entry, and word of that start
 * reaches the run as work queued on ui. A test then ends the session with a report; the next tick
 * reads it, takes the entry off the list and starts the next job or ends the run. The end must be
 * scripted before the tick, or the tick finds the job still running. Later tests call the same
 * handlers again from inside an open message box.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "tests/encoding/encoding_run_fixture.h"
#include "outside/encoder_interface.h"
#include "tests/recording_messages.h"
#include "tests/run_fakes.h"
#include "tests/temp_dir.h"
#include "tests/wait_until.h"

namespace tonvik {
namespace {

namespace fs = std::filesystem;
using namespace test;

// An empty list is turned away before the interface is disabled, so no ENABLEUI is needed to undo
// it.
TEST_F(EncodingRunTest, EmptyListStartsNothing) {
  encoding.BitBtnRunOnClick();
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"Encoding List is empty!"});
  EXPECT_TRUE(view.calls.empty());
  EXPECT_FALSE(encoding.active());
  EXPECT_EQ(sessions.startCount(), 0u);
}

// The list shrinks from a, b to b to nothing, and the tick that sees the last job's end also ends
// the run, so no further tick is needed for the tones.
TEST_F(EncodingRunTest, TwoGoodJobsThenTheTonesInTheLastJobsTick) {
  settings.EnvSet.Beep = true;
  settings.EnvSet.FullScreen = true;
  settings.EnvSet.LowPriority = true;
  const std::string a = addInput("a.wav"), b = addInput("b.wav");
  run();
  EXPECT_EQ(view.calls, std::vector<std::string>{"DISABLEUI"});
  EXPECT_TRUE(timer.active);
  EXPECT_EQ(timer.interval, 2000);
  ASSERT_EQ(sessions.starts.size(), 1u);
  EXPECT_EQ(inputOfLastStart(), a);
  EXPECT_EQ(sessions.starts[0].title, "Compressing file: a.wav");
  EXPECT_TRUE(sessions.starts[0].fullScreen && sessions.starts[0].idle);
  EXPECT_FALSE(sessions.starts[0].background);
  EXPECT_EQ(encoding.CommandLine(),
            "/C l3enc " + a + " " + dir.path() + "mp3/a.mp3 -br 128000 2>" + dir.path() + "stderr.tmp");
  EXPECT_TRUE(list.isSelected(0));

  tick();
  EXPECT_EQ(list.count(), 2u) << "still running";
  sessions.finishLast(kGoodReport);
  tick();
  EXPECT_EQ(list.paths(), std::vector<std::string>{b});
  ASSERT_EQ(sessions.starts.size(), 2u);
  EXPECT_EQ(inputOfLastStart(), b);
  EXPECT_TRUE(list.isSelected(0));

  sessions.finishLast(kGoodReport);
  tick();
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(timer.active) << "nothing left to wait for";
  EXPECT_EQ(view.calls, (std::vector<std::string>{"DISABLEUI", "ENABLEUI"}));
  EXPECT_EQ(tones.played, std::vector<std::vector<Tone>>{kEndOfRunTones});
  EXPECT_TRUE(messages.texts().empty());
  EXPECT_TRUE(fs::exists(a) && fs::exists(b)) << "erasing was not asked for";
}

// Killed, crashed, or cut off by a file-size limit, the MP3 is not whole
// even when the report ends with the banner.
TEST_F(EncodingRunTest, AJobWithoutTheBannerSecondToLastOrKilledFails) {
  const std::string banner = kEncoderBanner;
  struct Case {
    std::string report;
    int signal;  // 0: the encoder exited by itself
    std::string prev, last;
  };
  // The expected prev and last show how a report is split. One newline after the banner leaves the
  // banner as last and "encoding..." as prev, so the job fails; two newlines make last empty and
  // put the line of thanks in prev, where it must match the banner exactly. A one-line report has
  // an empty prev.
  const Case cases[] = {
      {"encoding...\n" + banner + "\n", 0, "encoding...", banner},
      {"Thank you for using Layer3, bye!\n\n", 0, "Thank you for using Layer3, bye!", ""},
      {"Thank you for using layer3,  bye!\n\n", 0, "Thank you for using layer3,  bye!", ""},
      {"Cannot open input: /x.wav\n", 0, "", "Cannot open input: /x.wav"},
      {"", 0, "", ""},
      {kGoodReport, SIGKILL, banner, ""},
      {kGoodReport, SIGSEGV, banner, ""},
      {kGoodReport, SIGXFSZ, banner, ""},
  };
  for (const Case& c : cases) {
    RecordingMessages caseMessages;
    ScriptedSessions caseSessions{caseMessages};
    EncodingList caseList;
    FakeTimer caseTimer;
    RecordingView caseView;
    settings.EnvSet.EraseAfterEncoding = true;
    settings.EnvSet.Beep = true;
    caseMessages.answerNext(true);
    EncodingRun caseRun{{settings, caseList, caseSessions, caseMessages, caseTimer, ui, tones, caseView}};
    const std::string input = dir.path() + "in.wav", next = dir.path() + "next.wav";
    WriteFile(input, "x");
    caseList.append(input);
    caseList.append(next);
    caseRun.BitBtnRunOnClick();
    // Word of the first job's start is queued; until it is run here, the run has not heard that
    // its job started.
    ASSERT_TRUE(ui.runNext());
    if (c.signal)
      caseSessions.killLast(c.signal, c.report);
    else
      caseSessions.finishLast(c.report);
    caseRun.TimerCheckOnTimer();

    EXPECT_FALSE(caseTimer.active);
    EXPECT_EQ(caseView.calls, (std::vector<std::string>{"DISABLEUI", "ENABLEUI"}));
    EXPECT_TRUE(RunStopped);
    EXPECT_EQ(caseSessions.startCount(), 1u);
    const auto texts = caseMessages.texts();
    ASSERT_EQ(texts.size(), 2u) << c.report;
    const std::string stopped =
        c.signal ? "Encoder stopped by signal " + std::to_string(c.signal) + " (" + strsignal(c.signal) + ")!\n\r" : "";
    // The box holds 255 characters at most. Without a signal line the text is simply cut at its
    // end; with one, a long command line is shortened instead, so the signal cases match this only
    // while the whole text fits.
    EXPECT_EQ(texts[1], (stopped + "Command Line:\n\r" + caseRun.CommandLine() + "\n\rEncoder reports:\n\r" + c.prev +
                         "\n\r" + c.last)
                            .substr(0, 255));
    EXPECT_EQ(caseList.paths(), std::vector<std::string>{next}) << "the failed entry leaves the list";
    EXPECT_TRUE(fs::exists(input)) << "a failed job's input is never erased";
  }
  // The tones recorder is shared by the cases, so one check after the loop covers them all.
  EXPECT_TRUE(tones.played.empty());
}

// The three inputs end up differently: a is encoded and erased, b leaves the list but stays on
// disk, and c keeps both its entry and its file.
TEST_F(EncodingRunTest, FailingSecondJobOfThree) {
  settings.EnvSet.EraseAfterEncoding = true;
  settings.EnvSet.Beep = true;
  messages.answerNext(true);
  const std::string a = addInput("a.wav"), b = addInput("b.wav"), c = addInput("c.wav");
  run();
  sessions.finishLast(kGoodReport);
  tick();
  sessions.finishLast("Bad input file\n");
  tick();
  EXPECT_FALSE(timer.active);
  EXPECT_EQ(list.paths(), std::vector<std::string>{c});
  EXPECT_FALSE(fs::exists(a)) << "the first job ended well and was erased";
  EXPECT_TRUE(fs::exists(b));
  EXPECT_TRUE(fs::exists(c));
  EXPECT_EQ(messages.texts().size(), 2u);
  EXPECT_EQ(messages.texts()[0], "Are you sure you want to ERASE ALL input files after encoding?");
  EXPECT_TRUE(tones.played.empty());
  EXPECT_EQ(view.calls.back(), "ENABLEUI");
}

TEST_F(EncodingRunTest, EraseQuestionAndItsAnswers) {
  struct Case {
    bool autoEncode;
    std::optional<bool> answer;  // none: not asked
    bool eraseAfter;
  };
  // A yes leaves the setting on. A no switches it off and tells the view "erase off", yet the run
  // goes ahead. With autoEncode nothing is asked and the setting stands.
  const Case cases[] = {{false, true, true}, {false, false, false}, {true, std::nullopt, true}};
  for (const Case& c : cases) {
    RecordingMessages caseMessages;
    ScriptedSessions caseSessions{caseMessages};
    RecordingView caseView;
    EncodingList caseList;
    FakeTimer caseTimer;
    caseView.autoEncode = c.autoEncode;
    // Set again for each case, because the no in the second one clears it and the third must begin
    // with it on.
    settings.EnvSet.EraseAfterEncoding = true;
    if (c.answer) caseMessages.answerNext(*c.answer);
    EncodingRun caseRun{{settings, caseList, caseSessions, caseMessages, caseTimer, ui, tones, caseView}};
    caseList.append(dir.path() + "x.wav");
    caseRun.BitBtnRunOnClick();
    ASSERT_TRUE(ui.runNext());
    EXPECT_EQ(caseMessages.shown().size(), c.answer ? 1u : 0u);
    EXPECT_EQ(settings.EnvSet.EraseAfterEncoding, c.eraseAfter);
    const bool unchecked = std::find(caseView.calls.begin(), caseView.calls.end(), "erase off") != caseView.calls.end();
    EXPECT_EQ(unchecked, !c.eraseAfter);
    EXPECT_TRUE(caseTimer.active) << "the run starts either way";
  }
}

TEST_F(EncodingRunTest, StopOnSongCompletedKeepsOnlyTheRunningEntry) {
  settings.EnvSet.Beep = true;
  const std::string first = addInput("1.wav");
  for (const char* name : {"2.wav", "3.wav", "4.wav", "5.wav"}) addInput(name);
  run();
  // Ending after the current song works by cutting the list at once from five entries to the
  // running one; the run then ends as it does whenever the list runs out, tones included.
  encoding.MenuItem21OnClick();
  EXPECT_EQ(list.paths(), std::vector<std::string>{first});
  EXPECT_TRUE(timer.active);
  sessions.finishLast(kGoodReport);
  tick();
  EXPECT_TRUE(list.empty());
  tick();
  EXPECT_FALSE(timer.active);
  EXPECT_EQ(tones.played.size(), 1u);
  EXPECT_EQ(sessions.starts.size(), 1u);
}

// Unlike a failure, a stop keeps the running entry on the list, still selected. The yes to erasing
// has no effect, as no job ended well.
TEST_F(EncodingRunTest, StopNowKeepsTheListAndErasesNothing) {
  settings.EnvSet.EraseAfterEncoding = true;
  settings.EnvSet.Beep = true;
  messages.answerNext(true);
  const std::string a = addInput("a.wav"), b = addInput("b.wav");
  run();
  encoding.MenuItem20OnClick();
  EXPECT_FALSE(timer.active);
  EXPECT_TRUE(RunStopped);
  EXPECT_EQ(sessions.stops, std::vector<std::uint16_t>{sessions.starts[0].session});
  EXPECT_EQ(list.paths(), (std::vector<std::string>{a, b}));
  EXPECT_TRUE(list.isSelected(0));
  EXPECT_EQ(view.calls.back(), "ENABLEUI");
  EXPECT_TRUE(fs::exists(a));
  EXPECT_TRUE(tones.played.empty());
  EXPECT_EQ(messages.texts().size(), 1u) << "only the erase question";
}

TEST_F(EncodingRunTest, StopNowWhileTheFirstJobIsStillStarting) {
  addInput("a.wav");
  encoding.BitBtnRunOnClick();
  // Pressed before the queued start is delivered, the stop has to be remembered until the run
  // hears of its job; that session is then stopped and its entry stays listed.
  encoding.MenuItem20OnClick();
  ASSERT_TRUE(ui.runNext());
  EXPECT_FALSE(timer.active);
  EXPECT_FALSE(encoding.active());
  EXPECT_EQ(sessions.stops, std::vector<std::uint16_t>{sessions.starts[0].session});
  EXPECT_TRUE(messages.texts().empty());
  EXPECT_EQ(list.count(), 1u);
}

// Whatever the user does to the list while the run goes on, only the
// input of a job that ended with the banner is erased.
TEST_F(EncodingRunTest, ChangingTheListDuringARunLosesNoUnencodedFile) {
  settings.EnvSet.EraseAfterEncoding = true;

  {  // the running entry removed: the next one is not erased in its place
    messages.answerNext(true);
    const std::string a = addInput("a.wav"), b = addInput("b.wav");
    run();
    list.setSelected(0, true);
    list.remove(0);
    // a ends well, but position 0 now holds b. Going by position alone, the run would erase b
    // unencoded; instead it erases neither file and starts b.
    sessions.finishLast(kGoodReport);
    tick();
    EXPECT_TRUE(fs::exists(a) && fs::exists(b));
    EXPECT_EQ(list.paths(), std::vector<std::string>{b});
    EXPECT_EQ(inputOfLastStart(), b) << "and it is encoded next";
    encoding.MenuItem20OnClick();
    list.removeAll();
  }
  {  // "Remove All" during a job
    messages.answerNext(true);
    const std::string c = addInput("c.wav");
    run();
    list.removeAll();
    // d lands at position 0 while c's job still runs, so it must not be taken for the finished
    // entry when that job ends.
    const std::string d = addInput("d.wav");
    sessions.finishLast(kGoodReport);
    tick();
    EXPECT_TRUE(fs::exists(c) && fs::exists(d));
    EXPECT_EQ(inputOfLastStart(), d);
    encoding.MenuItem20OnClick();
    list.removeAll();
  }
  {  // an entry added while the run drains waits for the next run
    messages.answerNext(true);
    const std::string e = addInput("e.wav");
    run();
    sessions.finishLast(kGoodReport);
    tick();
    EXPECT_FALSE(fs::exists(e));
    // e is already erased and off the list when f arrives, so the next tick must neither encode
    // nor erase f.
    const std::string f = addInput("f.wav");
    tick();
    EXPECT_FALSE(timer.active);
    EXPECT_EQ(list.paths(), std::vector<std::string>{f});
    EXPECT_TRUE(fs::exists(f));
  }
  EXPECT_EQ(messages.texts(), std::vector<std::string>(3, "Are you sure you want to ERASE ALL input files after encoding?"));
}

TEST_F(EncodingRunTest, FailedStartEndsTheRunAtTheNextTick) {
  settings.EnvSet.EraseAfterEncoding = true;
  settings.EnvSet.Beep = true;
  messages.answerNext(true);
  const std::string a = addInput("a.wav"), b = addInput("b.wav");
  // Set before Run, so the very first start fails. The run is then marked stopped, but its timer
  // stays on and the next tick does the ending.
  sessions.failNextStart = true;
  run();
  // Hooked in only after the start error was shown, so this tick arrives inside the report box; a
  // run still open by then would report twice.
  messages.whileOpen = [&] { tick(); };  // the end-of-run report's box
  EXPECT_TRUE(timer.active);
  EXPECT_TRUE(RunStopped);
  tick();
  EXPECT_FALSE(timer.active);
  EXPECT_EQ(list.paths(), std::vector<std::string>{b}) << "the entry that did not start leaves the list";
  EXPECT_TRUE(fs::exists(a));
  const auto texts = messages.texts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[1], "cannot start l3enc");
  EXPECT_EQ(texts[2].rfind("Command Line:\n\r/C l3enc " + a, 0), 0u) << "no report was written";
  // A start that fails still ends with tones, unlike a job that started and then ended badly.
  EXPECT_EQ(tones.played.size(), 1u);
  tick();
  EXPECT_EQ(messages.texts().size(), 3u);
}

TEST_F(EncodingRunTest, UnreadableReportOrUnerasableInputEndTheRunOnce) {
  settings.EnvSet.EraseAfterEncoding = true;
  {
    messages.answerNext(true);
    addInput("a.wav");
    const std::string b = addInput("b.wav");
    run();
    sessions.finishLast(kGoodReport);
    // The encoder's report was good, but with the file gone the tick cannot find the banner and
    // has to treat the job as failed.
    fs::remove(dir.path() + "stderr.tmp");
    tick();
    tick();
    EXPECT_FALSE(timer.active);
    EXPECT_EQ(list.paths(), std::vector<std::string>{b});
    EXPECT_EQ(messages.texts().size(), 2u);
    list.removeAll();
  }
  {
    // A directory that is not empty cannot be erased, even by root.
    const std::string stubborn = dir.path() + "stubborn.wav";
    // The encoding itself succeeds here and only the erasing fails; that is enough to stop the run
    // before c, and the entry still leaves the list.
    fs::create_directories(stubborn + "/inside");
    messages.answerNext(true);
    list.append(stubborn);
    const std::string c = addInput("c.wav");
    run();
    sessions.finishLast(kGoodReport);
    tick();
    tick();
    EXPECT_FALSE(timer.active);
    EXPECT_TRUE(RunStopped);
    EXPECT_EQ(list.paths(), std::vector<std::string>{c});
    EXPECT_TRUE(fs::exists(c));
    const auto texts = messages.texts();
    // Messages add up over both blocks: question and failure report from the first, question and
    // erase error from the second.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[3], "Cannot erase " + stubborn + ": Directory not empty");
  }
}

TEST_F(EncodingRunTest, OnSongCompletedWhileDrainingKeepsWhatWasAddedMeanwhile) {
  addInput("a.wav");
  run();
  sessions.finishLast(kGoodReport);
  tick();
  const std::string b = addInput("b.wav"), c = addInput("c.wav");
  // This call trims the list to the running entry while a job runs. Here a's job is over, so there
  // is nothing to trim to and b and c both stay.
  encoding.MenuItem21OnClick();
  EXPECT_EQ(list.paths(), (std::vector<std::string>{b, c}));
  tick();
  EXPECT_FALSE(encoding.active());
  EXPECT_EQ(list.paths(), (std::vector<std::string>{b, c}));
}

// The launcher's word on an end moves the run only for the running job's
// session, and also when the first job ended before the worker's word
// that it had started reached the run.
TEST_F(EncodingRunTest, ToldOfItsJobsEndTheRunMovesOnWithoutATick) {
  settings.EnvSet.Beep = true;
  addInput("a.wav");
  addInput("b.wav");
  // run() is not used, because word of the start must still be waiting in the queue when the job
  // ends. The start itself happens on a worker, hence the wait.
  encoding.BitBtnRunOnClick();
  ASSERT_TRUE(WaitUntil([&] { return sessions.startCount() == 1; }));
  sessions.finishLast(kGoodReport);
  ASSERT_TRUE(ui.runNext()) << "the first job started";
  ASSERT_TRUE(ui.runNext()) << "its end, already past, is looked at";
  ASSERT_EQ(sessions.startCount(), 2u);
  const std::uint16_t second = sessions.last().session;

  sessions.finishLast(kGoodReport);
  // The second job has in fact ended already, so a run that acted on just any notice would finish
  // here; the lower number must be ignored.
  encoding.sessionEnded(second - 1);
  EXPECT_EQ(list.count(), 1u) << "an earlier session's end is old news";
  encoding.sessionEnded(second);
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(encoding.active());
  EXPECT_EQ(tones.played, std::vector<std::vector<Tone>>{kEndOfRunTones});
  EXPECT_EQ(sessions.startCount(), 2u);
  EXPECT_TRUE(messages.texts().empty());
}

// Entries that reached the list however (added before the output
// directory changed, say) never make one run overwrite its own MP3.
TEST_F(EncodingRunTest, AJobWhoseMp3ThisRunAlreadyMadeIsNotStarted) {
  settings.EnvSet.EraseAfterEncoding = true;
  settings.EnvSet.Beep = true;
  messages.answerNext(true);
  fs::create_directories(dir.path() + "a");
  fs::create_directories(dir.path() + "b");
  // Both a/song.wav and b/song.take2.wav lead to mp3/song.mp3, since ".take2" is dropped along
  // with the extension. The clash comes up when the second job is due.
  const std::string first = addInput("a/song.wav"), second = addInput("b/song.take2.wav"), third = addInput("c.wav");
  run();
  sessions.finishLast(kGoodReport);
  // Were the run still open inside the clash box, MenuItem21OnClick would cut the list to one
  // entry. That second and third both survive shows the run was closed before the box.
  messages.whileOpen = [&] {
    tick();
    encoding.MenuItem21OnClick();
  };
  tick();
  EXPECT_FALSE(fs::exists(first));
  EXPECT_TRUE(fs::exists(second));
  EXPECT_EQ(sessions.startCount(), 1u) << "the second job is not started";
  EXPECT_FALSE(timer.active);
  EXPECT_TRUE(RunStopped);
  EXPECT_EQ(list.paths(), (std::vector<std::string>{second, third}));
  EXPECT_EQ(list.selectedCount(), 0u);
  EXPECT_EQ(view.calls.back(), "ENABLEUI");
  ASSERT_EQ(messages.texts().size(), 2u);
  EXPECT_EQ(messages.texts()[1], ("Cannot encode " + second + ": its MP3 " + dir.path() + "mp3/song.mp3 was made from " +
                                  first + " in this run!")
                                     .substr(0, 255));
  EXPECT_TRUE(tones.played.empty());

  // The next run starts afresh: the clash was with the run that made it.
  messages.whileOpen = nullptr;
  run();
  EXPECT_EQ(inputOfLastStart(), second);
}

// A box runs the event loop: the check timer's ticks and the CD window's
// hand-off (which presses Run) arrive while it is open. Each handler puts
// the run in order before it shows a box.
class EncodingRunBoxTest : public EncodingRunTest {
protected:
  // Runs inside the first box only, as one burst of events would.
  void whileTheBoxIsOpen(std::function<void()> events) {
    // The flag lives in the stored lambda and is set before the events run, so a box that they
    // open in turn does not start them again. Each call of this helper arms a new flag.
    messages.whileOpen = [events, done = false]() mutable {
      if (!std::exchange(done, true)) events();
    };
  }
  int count(const std::string& call) { return static_cast<int>(std::count(view.calls.begin(), view.calls.end(), call)); }
};

TEST_F(EncodingRunBoxTest, TheFailureReportLeavesTheRunOverForTheNextOne) {
  settings.EnvSet.EraseAfterEncoding = true;
  view.autoEncode = true;  // the CD window's run: no erase question
  const std::string a = addInput("a.wav"), b = addInput("b.wav"), c = addInput("c.wav");
  run();
  sessions.finishLast(kGoodReport);
  tick();
  // Both calls arrive while the outer tick waits in its failure box. By then b must be off the
  // list and the old run closed, so that the tick does nothing and Run begins with c.
  whileTheBoxIsOpen([&] {
    tick();
    encoding.BitBtnRunOnClick();  // the CD window hands on a track
  });
  sessions.finishLast("cannot read input\n");
  tick();
  ASSERT_TRUE(ui.runNext()) << "a new run was started from inside the box";
  EXPECT_TRUE(fs::exists(b)) << "the failed job's input is kept";
  EXPECT_EQ(list.paths(), std::vector<std::string>{c});
  EXPECT_EQ(inputOfLastStart(), c);
  // The outer tick has returned by now. Had it gone on ending its own run after the box, it would
  // have ended the new one instead.
  EXPECT_TRUE(encoding.active());
  EXPECT_TRUE(list.isSelected(0));
  sessions.finishLast(kGoodReport);
  tick();
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(fs::exists(c)) << "the new run's job ended well";
}

TEST_F(EncodingRunBoxTest, ACannotEraseBoxEndsTheRunOnceWithoutTones) {
  settings.EnvSet.EraseAfterEncoding = true;
  settings.EnvSet.Beep = true;
  messages.answerNext(true);
  const std::string stubborn = dir.path() + "stubborn.wav";
  fs::create_directories(stubborn + "/inside");
  list.append(stubborn);
  const std::string b = addInput("b.wav");
  run();
  sessions.finishLast(kGoodReport);
  // A tick that reached the ending again from inside the box would enable the interface twice; the
  // count of ENABLEUI below rules that out.
  whileTheBoxIsOpen([&] { tick(); });
  tick();
  EXPECT_FALSE(timer.active);
  EXPECT_TRUE(tones.played.empty()) << "no end-of-run tones after a failure";
  EXPECT_EQ(count("ENABLEUI"), 1);
  EXPECT_EQ(list.paths(), std::vector<std::string>{b});
  EXPECT_EQ(sessions.startCount(), 1u);
}

TEST_F(EncodingRunBoxTest, AFailedJobStartIsReportedOnceAndEndsTheRunOnce) {
  settings.EnvSet.Beep = true;
  const std::string a = addInput("a.wav"), b = addInput("b.wav"), c = addInput("c.wav");
  run();
  sessions.finishLast(kGoodReport);
  sessions.failNextStart = true;
  std::vector<std::string> listInsideTheBox;
  whileTheBoxIsOpen([&] {
    tick();
    tick();
    listInsideTheBox = list.paths();
  });
  tick();  // a's end; b's start fails
  EXPECT_EQ(listInsideTheBox, (std::vector<std::string>{b, c})) << "ticks inside the box changed nothing";
  EXPECT_TRUE(tones.played.empty());
  // As with a failed first start, the run stays open until the following tick, which drops b and
  // plays the tones once.
  EXPECT_TRUE(timer.active);
  tick();
  EXPECT_FALSE(timer.active);
  EXPECT_EQ(list.paths(), std::vector<std::string>{c});
  EXPECT_TRUE(fs::exists(b));
  EXPECT_EQ(tones.played.size(), 1u);
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"cannot start l3enc"});
  EXPECT_EQ(count("ENABLEUI"), 1);
}

TEST_F(EncodingRunBoxTest, NowLeavesTheRunStoppedBeforeItsBox) {
  const std::string a = addInput("a.wav"), b = addInput("b.wav");
  run();
  sessions.finishLast(kGoodReport);  // a has ended; no tick has seen it yet
  // a's session is over, so stopping it fails with error 3 and a box. Run pressed inside that box
  // has to find the old run closed, or the click could not start a new one.
  whileTheBoxIsOpen([&] { encoding.BitBtnRunOnClick(); });
  encoding.MenuItem20OnClick();
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"Cannot stop it! Error: 3"});
  ASSERT_TRUE(ui.runNext());
  EXPECT_TRUE(encoding.active()) << "the run started inside the box goes on";
  // RunStopped has to be set before the box; set after it, it would mark the new run as stopped.
  EXPECT_FALSE(RunStopped);
  // The stop kept the whole list, so the new run began with a again, and its good end moves on to
  // b.
  sessions.finishLast(kGoodReport);
  tick();
  EXPECT_EQ(list.paths(), std::vector<std::string>{b});
  EXPECT_EQ(inputOfLastStart(), b);
}

TEST_F(EncodingRunBoxTest, TheEraseQuestionStartsOneRun) {
  settings.EnvSet.EraseAfterEncoding = true;
  messages.answerNext(true);
  // The second yes is a spare for a question that must not come: if Run inside the box asked
  // again, it would be answered and the counts below would show it.
  messages.answerNext(true);
  addInput("a.wav");
  whileTheBoxIsOpen([&] {
    encoding.BitBtnRunOnClick();
    encoding.MenuItem20OnClick();
    encoding.MenuItem21OnClick();
    tick();
  });
  encoding.BitBtnRunOnClick();
  ASSERT_TRUE(ui.runNext());
  // Any further start still queued gets its chance here, so the count of one does not depend on
  // timing.
  ui.runPending();
  EXPECT_EQ(sessions.startCount(), 1u);
  EXPECT_EQ(messages.texts().size(), 1u);
  EXPECT_EQ(count("DISABLEUI"), 1);
  EXPECT_TRUE(timer.active);
  EXPECT_TRUE(sessions.stops.empty());
}

TEST_F(EncodingRunTest, ExitAsksFirst) {
  messages.answerNext(true);
  EXPECT_TRUE(encoding.BitBtnExitOnClick());
  // No answer is queued this time, which counts as a no, so exit is refused although the question
  // is shown again.
  EXPECT_FALSE(encoding.BitBtnExitOnClick());
  EXPECT_EQ(messages.texts(), std::vector<std::string>(2, "Are you sure you want to end encoding and exit?"));
}

}  // namespace
}  // namespace tonvik
