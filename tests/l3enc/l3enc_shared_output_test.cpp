// Two l3enc runs on one OUTPUT at the same time, as two front ends or a
// front end and a user at the terminal may start them. Neither may take the
// other's part file for its own: each succeeds with its own sound or fails
// with one line, and OUTPUT ends as one whole encoding.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include "outside/encoder_interface.h"
#include "tests/l3enc/mp3_probe.h"
#include "tests/l3enc/l3enc_outcome.h"
#include "tests/l3enc/run_l3enc.h"
#include "tests/l3enc/sound_fixtures.h"
#include "tests/temp_dir.h"

namespace tonvik::test {
namespace {

struct Job {
  std::string input;
  std::string reports;  // where its l3enc.out and l3enc.err go
  double hertz;
  double seconds;
};

bool holdsJob(const Mp3Contents& mp3, const Job& job) {
  return mp3.valid && mp3.channels == 2 &&
         std::llabs(mp3.framesPerChannel() - static_cast<long long>(job.seconds * 44100)) <= 1152 &&
         toneContrast(mp3.pcm, 2, 0, mp3.sampleRate, job.hertz) > 1000.0;
}

bool succeeded(const RunResult& run) {
  return run.exited && run.exitCode == 0 && run.err == std::string(kEncoderBanner) + "\n\n";
}

TEST(L3encSharedOutput, TwoRunsAtOnceEachEndWithTheirOwnSoundOrAClearLine) {
  TempDir dir;
  // Long inputs, the second longer, so that the first is still at work when
  // the second starts and would finish first.
  Job first{dir.path() + "first.pcm", dir.path() + "first/", 1000.0, 60};
  Job second{dir.path() + "second.pcm", dir.path() + "second/", 1500.0, 120};
  for (const Job* job : {&first, &second}) {
    writeRaw(job->input, tone(44100, 2, job->seconds, job->hertz));
    ::mkdir(job->reports.c_str(), 0755);
  }
  const std::string output = dir.path() + "out.mp3";

  const pid_t firstPid = startL3enc({first.input, output, "-br", "128000"}, first.reports);
  ASSERT_TRUE(waitForFile(output + ".part", 60)) << "the first run never started writing";
  const pid_t secondPid = startL3enc({second.input, output, "-br", "128000"}, second.reports);
  const RunResult firstRun = waitL3enc(firstPid, first.reports, 300);
  const RunResult secondRun = waitL3enc(secondPid, second.reports, 300);

  for (const RunResult* run : {&firstRun, &secondRun}) {
    if (!succeeded(*run)) {
      EXPECT_TRUE(run->exited);
      EXPECT_EQ(run->exitCode, 1);
      expectOneLineFailure(run->err, output + ": ");
    }
  }
  ASSERT_TRUE(succeeded(firstRun) || succeeded(secondRun)) << firstRun.err << secondRun.err;
  const Mp3Contents mp3 = probeMp3(output);
  const bool isFirst = holdsJob(mp3, first), isSecond = holdsJob(mp3, second);
  EXPECT_TRUE(isFirst || isSecond) << "OUTPUT is not one whole encoding of either input";
  // With only one success OUTPUT is that run's sound; with two, whichever
  // renamed last.
  if (!succeeded(secondRun)) {
    EXPECT_TRUE(isFirst) << "the first run reported the second's sound as its own";
  }
  if (!succeeded(firstRun)) {
    EXPECT_TRUE(isSecond) << "the second run reported the first's sound as its own";
  }
  EXPECT_FALSE(fileExists(output + ".part"));
}

}  // namespace
}  // namespace tonvik::test
