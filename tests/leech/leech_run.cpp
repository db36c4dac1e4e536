#include "leech_run.h"

#include "../temp_dir.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace leechtest {
namespace {

tonvik::test::TempDir& scratchRoot() {
  static tonvik::test::TempDir root;
  return root;
}

pid_t spawnProgram(std::vector<std::string> argv, const std::string& cwd, const std::string& out,
                   const std::string& err) {
  std::vector<char*> cargs;
  for (std::string& arg : argv) cargs.push_back(arg.data());
  cargs.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (outFd < 0 || errFd < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0) _exit(120);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(121);
    execv(cargs[0], cargs.data());
    _exit(122);
  }
  return pid;
}

pid_t spawn(const std::vector<std::string>& args, const std::string& cwd, const std::string& out,
            const std::string& err) {
  std::vector<std::string> argv = {LEECH_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return spawnProgram(std::move(argv), cwd, out, err);
}

}  // namespace

// scratchDir must end in "/" and serve one run at a time, since the file names are fixed and
// truncated on opening.
StartedLeech startLeech(const std::vector<std::string>& args, const std::string& scratchDir) {
  StartedLeech started;
  started.outFile = scratchDir + "stdout.txt";
  started.errFile = scratchDir + "stderr.txt";
  started.pid = spawn(args, {}, started.outFile, started.errFile);
  return started;
}

// Call it once per started process: waiting reaps the child. The files are read only after that,
// when its output is complete.
LeechRun finishLeech(const StartedLeech& started) {
  int status = 0;
  if (waitpid(started.pid, &status, 0) != started.pid) throw std::runtime_error("waitpid failed");
  LeechRun run;
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  run.out = readBytes(started.outFile);
  run.err = readBytes(started.errFile);
  return run;
}

LeechRun runLeech(const std::vector<std::string>& args, const std::string& cwd) {
  const std::string scratch = freshDir();
  StartedLeech started;
  started.outFile = scratch + "stdout.txt";
  started.errFile = scratch + "stderr.txt";
  started.pid = spawn(args, cwd, started.outFile, started.errFile);
  return finishLeech(started);
}

LeechRun runTool(const std::vector<std::string>& argv) {
  const std::string scratch = freshDir();
  StartedLeech started;
  started.outFile = scratch + "stdout.txt";
  started.errFile = scratch + "stderr.txt";
  started.pid = spawnProgram(argv, {}, started.outFile, started.errFile);
  return finishLeech(started);
}

const std::string& proofImageDir() {
  static const std::string dir = [] {
    const std::string path = scratchRoot().path() + "proof-images/";
    fixtures::writeImage(fixtures::longImage(), path);
    fixtures::writeImage(fixtures::singleImage(), path);
    fixtures::writeImage(fixtures::drive667Image(), path);
    fixtures::writeImage(fixtures::mixedImage(), path);
    fixtures::writeImage(fixtures::tonesImage(), path);
    fixtures::writeImage(fixtures::elevenImage(), path);
    return path;
  }();
  return dir;
}

const std::string& imageDir() {
  // The images are written on the first call only; later calls return the same path.
  static const std::string dir = [] {
    const std::string path = scratchRoot().path() + "images/";
    fixtures::writeImage(fixtures::tonesImage(), path);
    fixtures::writeImage(fixtures::mixedImage(), path);
    fixtures::writeImage(fixtures::elevenImage(), path);
    fixtures::writeImage(fixtures::stopImage(), path);
    return path;
  }();
  return dir;
}

std::string freshDir() {
  static int counter = 0;
  const std::string path = scratchRoot().path() + "run" + std::to_string(++counter) + "/";
  std::filesystem::create_directories(path);
  return path;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  // A final newline adds no empty line: "a\nb\n" gives two lines and empty text gives none.
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream data;
  data << in.rdbuf();
  return data.str();
}

bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

Tags wavTags(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return {};
  auto text = [file](int kind) {
    const char* value = sf_get_string(file, kind);
    return std::string(value ? value : "");
  };
  // The texts are copied here because libsndfile's pointers are not to be used after sf_close().
  Tags tags{text(SF_STR_TITLE), text(SF_STR_ARTIST), text(SF_STR_ALBUM)};
  sf_close(file);
  return tags;
}

std::string littleEndianBytes(const std::vector<int16_t>& samples) {
  std::string bytes;
  for (int16_t sample : samples) {
    // Going through unsigned makes the shift bring in zeros: -2 becomes 0xFFFE and is stored as
    // FE, FF.
    const auto value = static_cast<uint16_t>(sample);
    bytes.push_back(static_cast<char>(value & 0xff));
    bytes.push_back(static_cast<char>(value >> 8));
  }
  return bytes;
}

}  // namespace leechtest
