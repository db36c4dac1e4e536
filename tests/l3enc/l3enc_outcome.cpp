#include "tests/l3enc/l3enc_outcome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "outside/encoder_interface.h"
#include "tests/temp_dir.h"

namespace tonvik::test {

namespace {

// Small files as they are; larger ones (an MP3) by size and a checksum, so
// that a failure message stays readable.
std::string contentsInBrief(const std::string& path) {
  const std::string bytes = ReadFile(path);
  if (bytes.size() <= 64) return bytes;
  return "<" + std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes)) + ">";
}

}  // namespace

void expectOneLineFailure(const std::string& err, const std::string& reason) {
  EXPECT_EQ(err.find(kEncoderBanner), std::string::npos) << err;
  ASSERT_FALSE(err.empty());
  EXPECT_EQ(err.rfind("l3enc: ", 0), 0u) << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << "not exactly one line: " << err;
  EXPECT_NE(err.find(reason), std::string::npos) << err;
}

std::map<std::string, std::string> snapshot(const std::string& dir) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name == "l3enc.out" || name == "l3enc.err") continue;
    const fs::file_status status = entry.symlink_status();
    std::string what;
    switch (status.type()) {
      case fs::file_type::regular: what = contentsInBrief(entry.path().string()); break;
      case fs::file_type::symlink: what = "<link to " + fs::read_symlink(entry.path()).string() + ">"; break;
      case fs::file_type::fifo: what = "<named pipe>"; break;
      case fs::file_type::directory: what = "<directory>"; break;
      default: what = "<other>"; break;
    }
    files[entry.path().string()] = what;
  }
  return files;
}

}  // namespace tonvik::test
