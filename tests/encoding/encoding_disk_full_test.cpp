// The disk filling up under an encoding run: the output directory is a
// small tmpfs, nearly full, mounted in a mount namespace of a child of the
// test's own, where the whole run is built (so the launcher's encoders see
// the mount too). An MP3 that does not fit fails its job: the input stays,
// nothing is left under its name, and one message names it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <unistd.h>

#include <filesystem>

#include "tests/child_run.h"
#include "tests/nearly_full_disk.h"
#include "tests/encoding/pipeline_fault_fixture.h"

namespace tonvik::test {
namespace {

namespace fs = std::filesystem;

constexpr long kTmpfsBytes = 256 * 1024;
// Room for the short songs' MP3s (a few kilobytes each), not for the long one's.
constexpr long kRoomBytes = 40 * 1024;
const char* const kSkipped = "skipped: ";

class DiskFills : public ::testing::TestWithParam<int> {};

// Runs in the child: what did not hold, one line each, or why the disk
// could not be set up.
std::string runOnANearlyFullDisk(int jobsAtOnce, const std::string& mp3Dir) {
  if (const std::string problem = MountNearlyFullTmpfs(mp3Dir, kTmpfsBytes, kRoomBytes, ".filler"); !problem.empty())
    return kSkipped + problem;
  // Built only now, so that the launcher's thread, and every encoder it
  // forks, is in this mount namespace.
  PipelineRig rig;
  rig.settings.EnvSet.OutPath = mp3Dir;
  rig.settings.EnvSet.DeriveOutPathSlashed();
  const std::vector<PipelineRig::Input> inputs = {rig.wav("short.wav", 0.2), rig.wav("long.wav", 10),
                                                  rig.wav("after.wav", 0.3)};
  for (const PipelineRig::Input& input : inputs) rig.list.append(input.path);
  rig.startRun(jobsAtOnce, true);
  if (!rig.runToIdle()) return "the run never ended\n";

  const PipelineRig::Input& full = inputs[1];
  std::string found = rig.problems(inputs);
  if (!fs::exists(full.path)) found += "the input that did not fit was erased\n";
  for (const auto& entry : fs::directory_iterator(mp3Dir)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("long")) found += "left in the output directory: " + name + "\n";
  }
  // Beside the long song, a short one may be the one to meet the full
  // disk: the message names a song that failed, kept, with no MP3.
  const auto texts = rig.failureTexts();
  if (texts.size() != 1) return found + "not one message: " + ::testing::PrintToString(texts) + "\n";
  if (std::none_of(inputs.begin(), inputs.end(), [&](const PipelineRig::Input& input) {
        return texts[0].find(input.path) != std::string::npos && fs::exists(input.path) &&
               !fs::exists(rig.mp3Of(input));
      }))
    found += "the message names no song that failed: " + texts[0] + "\n";
  return found;
}

TEST_P(DiskFills, TheJobThatDoesNotFitFailsAloneAndLeavesNothing) {
  TempDir mountPoint;
  const ChildRun child = RunInChild([&] { return runOnANearlyFullDisk(GetParam(), mountPoint.path()); });
  ASSERT_TRUE(child.finished) << child.text;
  if (child.text.rfind(kSkipped, 0) == 0) GTEST_SKIP() << "no small disk to fill here: " << child.text;
  EXPECT_EQ(child.text, "");
}

INSTANTIATE_TEST_SUITE_P(JobsAtOnce, DiskFills, ::testing::Values(1, 3));

}  // namespace
}  // namespace tonvik::test
