// Running the built leech from the tests: with arguments, an optional
// working directory, and its standard output and error captured. The disc
// images are written once per test process into a temporary directory.
#pragma once

#include "disc_images.h"

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace leechtest {

struct LeechRun {
  int exitCode = -1;    // -1 when ended by a signal
  int signal = 0;
  std::string out, err;
};

LeechRun runLeech(const std::vector<std::string>& args, const std::string& cwd = {});

// Starts leech without waiting; finishLeech() collects it.
struct StartedLeech {
  pid_t pid = -1;
  std::string outFile, errFile;
};
StartedLeech startLeech(const std::vector<std::string>& args, const std::string& scratchDir);
LeechRun finishLeech(const StartedLeech& started);

// Runs another program (argv[0] a full path) the same way, for the
// independent tools the tests check leech against.
LeechRun runTool(const std::vector<std::string>& argv);

// Directory holding long.*, single.*, drive667.*, mixed.*, tones.* and
// eleven.*, the images of the checksum and offset tests (written only by
// the tests that use them), ending in "/".
const std::string& proofImageDir();

// Directory holding tones.{bin,cue,toc}, mixed.*, eleven.* and stop.*,
// ending in "/".
const std::string& imageDir();

// A fresh empty directory for one test's output, ending in "/".
std::string freshDir();

std::vector<std::string> lines(const std::string& text);
std::string readBytes(const std::string& path);

// Samples as the bytes of raw output: 16-bit little-endian.
std::string littleEndianBytes(const std::vector<int16_t>& samples);
bool fileExists(const std::string& path);

// The INFO tags of a grabbed WAV, read back with libsndfile; empty when
// it cannot be opened.
struct Tags {
  std::string title, artist, album;
};
Tags wavTags(const std::string& path);

}  // namespace leechtest
