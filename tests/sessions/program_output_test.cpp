// A short program run to its end from a worker thread: what it printed,
// how it ended, and the bounds that keep a hanging or endless program
// from holding the caller.
#include "sessions/program_output.h"

#include <thread>

#include <gtest/gtest.h>

namespace tonvik {
namespace {

using namespace std::chrono_literals;

TEST(ProgramOutput, KeepsWhatItPrintedAndHowItEnded) {
  // The shell's printf turns the escaped \n into a line feed. The text sent to stderr must not
  // appear in the output, and a nonzero exit code still counts as having run, with no error text.
  const ProgramOutput printed = RunForOutput("/bin/sh", {"-c", "printf 'a\\nb'; echo lost >&2; exit 3"});
  EXPECT_TRUE(printed.ran);
  EXPECT_EQ(printed.output, "a\nb");
  EXPECT_EQ(printed.exitCode, 3);
  EXPECT_EQ(printed.error, "");

  // $$ is the shell's own id, so it dies by the signal; that too counts as having run.
  const ProgramOutput killed = RunForOutput("/bin/sh", {"-c", "kill -TERM $$"});
  EXPECT_TRUE(killed.ran);
  EXPECT_EQ(killed.signal, SIGTERM);
}

TEST(ProgramOutput, ArgumentsReachTheProgramAsTheyAre) {
  const ProgramOutput echoed = RunForOutput("/bin/echo", {"$(touch x)", "a b", "'"});
  // A shell in between would have run the touch, joined or split words and stumbled over the lone
  // quote.
  EXPECT_EQ(echoed.output, "$(touch x) a b '\n");
}

TEST(ProgramOutput, AMissingProgramSaysSoInOneLine) {
  const ProgramOutput missing = RunForOutput("/nonexistent/leech", {});
  EXPECT_FALSE(missing.ran);
  EXPECT_NE(missing.error.find("/nonexistent/leech"), std::string::npos) << missing.error;
  EXPECT_EQ(missing.error.find('\n'), std::string::npos);
}

struct Bound {
  const char* name;
  std::vector<std::string> arguments;
  ProgramOutputLimits limits;
  const char* errorHolds;
};

// The scripts use exec so that the program replaces the shell and the SIGKILL hits it directly,
// with no grandchild left running. The last row closes stdout first: the output ends while the
// process lives on, so waiting for the end of output alone would not be enough.
TEST(ProgramOutput, AHangingOrEndlessProgramIsKilledAtItsBound) {
  static const std::atomic<bool> cancelled{true};
  const Bound bounds[] = {
      {"silent and hanging", {"-c", "exec sleep 600"}, {200ms, 1 << 20, nullptr}, "no answer"},
      {"talking forever", {"-c", "exec yes"}, {60s, 4096, nullptr}, "more than 4096"},
      {"cancelled", {"-c", "exec sleep 600"}, {60s, 1 << 20, &cancelled}, "stopped"},
      {"silent after its answer", {"-c", "echo answer; exec >&-; exec sleep 600"}, {60s, 1 << 20, nullptr},
       "did not end"},
  };
  for (const Bound& bound : bounds) {
    SCOPED_TRACE(bound.name);
    const ProgramOutput result = RunForOutput("/bin/sh", bound.arguments, bound.limits);
    EXPECT_FALSE(result.ran);
    EXPECT_EQ(result.signal, SIGKILL);
    EXPECT_NE(result.error.find(bound.errorHolds), std::string::npos) << result.error;
    EXPECT_LE(result.output.size(), bound.limits.maxBytes);
  }
}

TEST(ProgramOutput, ACancelFromAnotherThreadEndsTheWait) {
  std::atomic<bool> cancel{false};
  std::thread canceller([&] {
    std::this_thread::sleep_for(100ms);
    cancel = true;
  });
  // The time limit is far beyond the canceller's 100 ms, so only the flag can end this run early.
  const ProgramOutput result = RunForOutput("/bin/sh", {"-c", "exec sleep 600"}, {600s, 1 << 20, &cancel});
  // Joined before the checks, because the thread writes to a local flag and destroying a joinable
  // thread ends the program.
  canceller.join();
  EXPECT_EQ(result.error, "stopped");
}

}  // namespace
}  // namespace tonvik
