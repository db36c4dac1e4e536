/*
 * Has a Python script read an MP3's tag into a JSON file and turns that answer into Id3Frame
 * values, which the lookup methods then search. Failure to start, a timeout, a bad exit or
 * unusable JSON leaves `read` false. The check for the info frame is separate: it works on the
 * MP3's bytes directly and needs no reader process.
 */
#include "tests/l3enc/id3_readback.h"

#include <fcntl.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <iterator>

#include "tests/spawn.h"
#include "tests/wait_until.h"

namespace tonvik::test {

namespace {

// Two digits make one byte, so "ff00" gives 255 and 0. An odd last digit is dropped, and std::stoi
// throws on a pair that does not start with a hex digit.
std::string fromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

// A file that cannot be opened gives an empty string, which both callers turn into a failure
// result.
std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// The pointer goes into `frames`, so it holds only while that vector is unchanged.
const Id3Frame* Id3Readback::find(const std::string& id, const std::string& desc) const {
  for (const Id3Frame& frame : frames) {
    if (frame.id == id && frame.desc == desc) return &frame;
  }
  return nullptr;
}

std::string Id3Readback::text(const std::string& id, const std::string& desc) const {
  const Id3Frame* frame = find(id, desc);
  return frame && !frame->text.empty() ? frame->text.front() : std::string();
}

int Id3Readback::count(const std::string& id) const {
  int n = 0;
  for (const Id3Frame& frame : frames) n += frame.id == id;
  return n;
}

Id3Readback readId3(const std::string& mp3, const std::string& dir) {
  Id3Readback result;
  // File names are appended directly, so dir must end with a slash.
  const std::string answer = dir + "id3.json";
  Spawn spawn;
  spawn.open(1, dir + "read_id3.out", O_WRONLY | O_CREAT | O_TRUNC, 0644)
      .open(2, dir + "read_id3.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // -B keeps Python from writing bytecode files into the source tree.
  const pid_t pid = spawn.start(TEST_PYTHON, {TEST_PYTHON, "-B", TONVIK_SOURCE_DIR "/tests/l3enc/read_id3.py", mp3, answer});
  if (pid <= 0) return result;
  int status = 0;
  // Polls without blocking, so that a stuck reader can be killed after 120 seconds and then
  // reaped.
  if (!WaitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::seconds(120))) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return result;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return result;

  // With exceptions off, broken JSON gives a discarded value, which is not an object.
  const nlohmann::json json = nlohmann::json::parse(fileBytes(answer), nullptr, false);
  if (!json.is_object()) return result;
  // Set before the tag is looked at, so a caller can tell an MP3 without a tag from a failed read.
  result.read = true;
  result.hasTag = json.value("tag", false);
  if (!result.hasTag) return result;
  result.major = json.at("version").at(1).get<int>();
  for (const nlohmann::json& entry : json.at("frames")) {
    Id3Frame frame;
    frame.id = entry.at("id").get<std::string>();
    frame.encoding = entry.value("encoding", -1);
    frame.desc = entry.value("desc", "");
    frame.text = entry.value("text", std::vector<std::string>());
    frame.owner = entry.value("owner", "");
    frame.data = fromHex(entry.value("data", ""));
    frame.mime = entry.value("mime", "");
    frame.type = entry.value("type", -1);
    result.frames.push_back(std::move(frame));
  }
  return result;
}

bool infoFrameAfterTag(const std::string& mp3) {
  const std::string bytes = fileBytes(mp3);
  size_t audio = 0;
  if (bytes.compare(0, 3, "ID3") == 0 && bytes.size() >= 10) {
    // The tag's size is synchsafe: seven bits a byte; a footer adds ten.
    size_t size = 0;
    // For example, size bytes 0, 0, 2, 1 give 2 * 128 + 1 = 257, so without a footer the audio
    // starts at 267.
    for (int i = 6; i < 10; ++i) size = (size << 7) | (static_cast<unsigned char>(bytes[i]) & 0x7F);
    audio = 10 + size + ((bytes[5] & 0x10) ? 10 : 0);
  }
  if (audio + 200 > bytes.size()) return false;
  const auto first = static_cast<unsigned char>(bytes[audio]), second = static_cast<unsigned char>(bytes[audio + 1]);
  // A frame header starts with eleven set bits.
  if (first != 0xFF || (second & 0xE0) != 0xE0) return false;
  // "Info" (constant bit rate) sits after the side information, whose
  // length depends on the version and the channels; "LAME" follows it.
  const std::string head = bytes.substr(audio, 200);
  const size_t info = head.find("Info");
  return info != std::string::npos && info < 64 && head.find("LAME", info) != std::string::npos;
}

}  // namespace tonvik::test
