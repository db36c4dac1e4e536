// Start-up and the first-run dialog's "Save" when tonvik.ini is not what
// Tonvik wrote: unreadable, a directory, a named pipe, garbage, one huge
// line, thousands of lines, or in a start directory Tonvik may not write.
// Each start runs in a child with a time limit and a memory cap, so a hang
// or a runaway read fails the test; the child drops root where permissions
// must bite. The dialog is the start-up's seam, saving as "Save" does.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <pwd.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "settings/SetUnit.h"
#include "tests/child_run.h"
#include "tests/recording_messages.h"
#include "tests/temp_dir.h"

namespace tonvik {
namespace {

namespace fs = std::filesystem;
using namespace test;

// The settings dialog at its first-run opening: the user presses "Save",
// which writes the live records and shows the error in a box if it fails.
class SavingDialog : public FirstRunDialog {
public:
  SavingDialog(LiveSettings& live, RecordingMessages& messages) : live_(live), messages_(messages) {}
  void setOnlySaveCloses(bool onlySave) override { calls += onlySave ? "only save," : "all buttons"; }
  void ShowSettings(int page) override {
    calls += "page " + std::to_string(page) + ",";
    const IniWriteResult saved = WRITEINI(live_.StartDir, live_.EncoderSet, live_.EnvSet, live_.LeechSet, live_.DiscSet);
    if (!saved.ok) messages_.Inform(saved.error);
  }
  std::string calls;

private:
  LiveSettings& live_;
  RecordingMessages& messages_;
};

DefaultPlaces places() {
  return {"l3enc", "/usr/lib/tonvik/", "/home/ann/Music/", "/tmp/", "/dev/sr0"};
}

// What two starts in a row make of the directory: the first as the user
// meets it, the second after the first one's dialog has saved.
struct TwoStarts {
  bool firstLoaded = false;
  std::string dialog;    // the first start's dialog calls, "" when none
  std::string messages;  // the boxes shown, one a line
  bool secondLoaded = false;
  std::string secondEncoderPath;
  std::size_t encoderPathSize = 0;  // after the first start
};

std::string runTwoStarts(const std::string& dir) {
  LiveSettings live;
  RecordingMessages messages;
  SavingDialog dialog(live, messages);
  std::string current = dir;
  current.pop_back();
  TwoStarts starts;
  starts.firstLoaded = RunSettingsStartup(live, current, places(), dialog);
  starts.dialog = dialog.calls;
  starts.encoderPathSize = live.EncoderSet.EncoderPath.size();
  for (const std::string& text : messages.texts()) starts.messages += text + "\n";

  LiveSettings next;
  SavingDialog nextDialog(next, messages);
  starts.secondLoaded = RunSettingsStartup(next, current, places(), nextDialog);
  starts.secondEncoderPath = next.EncoderSet.EncoderPath;
  return std::to_string(starts.firstLoaded) + "|" + starts.dialog + "|" + starts.messages + "|" +
         std::to_string(starts.secondLoaded) + "|" + starts.secondEncoderPath + "|" +
         std::to_string(starts.encoderPathSize);
}

std::string garbage(std::size_t size) {
  std::mt19937 random(20240611);
  std::string text(size, '\0');
  for (char& c : text) c = static_cast<char>(random());
  return text;
}

std::string manyLines(int count) {
  std::string text = "/opt/enc/l3enc\r\n/srv/mp3/\r\n";
  for (int n = 2; n < count; ++n) text += "line " + std::to_string(n) + "\r\n";
  return text;
}

// When the test runs as root, the file is handed to the user the starts
// run as, so that it is theirs to rewrite in place.
void ownedByNobody(const std::string& path) {
  if (::geteuid() != 0) return;
  if (const passwd* nobody = ::getpwnam("nobody")) {
    ASSERT_EQ(::chown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  }
}

constexpr const char* kFirstRunDialog = "only save,page 2,all buttons";

TEST(SettingsFileFaults, StartUpAndSaveOverWhatLiesInTheFilesPlace) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
    bool asNobody;
    fs::perms directory;  // the start directory's permissions during the starts
    // "loaded|dialog|messages|loaded again|encoder path then|encoder path's size";
    // "@" stands for the file's path.
    std::string expected;
  };
  using P = fs::perms;
  const P openDir = P::all;
  const P readOnlyDir = P::owner_read | P::owner_exec | P::group_read | P::group_exec | P::others_read | P::others_exec;
  const std::string tenThousand = manyLines(10000);
  const Case cases[] = {
      {"file nobody may read",
       [](const std::string& p) {
         WriteFile(p, "/opt/old/l3enc\r\n");
         fs::permissions(p, P::none);
       },
       true, openDir, std::string("0|") + kFirstRunDialog + "||1|l3enc|5"},
      {"file only its owner may write, in a read-only start directory",
       [](const std::string& p) {
         WriteFile(p, "/opt/old/l3enc\r\n");
         fs::permissions(p, P::owner_write);
         ownedByNobody(p);
       },
       true, readOnlyDir, std::string("0|") + kFirstRunDialog + "||1|l3enc|5"},
      {"directory", [](const std::string& p) { fs::create_directory(p); }, false, openDir,
       std::string("0|") + kFirstRunDialog + "|Cannot write @: it is not a regular file\n|0|l3enc|5"},
      {"named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0666), 0); }, false, openDir,
       std::string("0|") + kFirstRunDialog + "|Cannot write @: it is not a regular file\n|0|l3enc|5"},
      {"binary garbage", [](const std::string& p) { WriteFile(p, garbage(1 << 16)); }, false, openDir, ""},
      {"20 random bytes", [](const std::string& p) { WriteFile(p, garbage(20)); }, false, openDir, ""},
      // A file that can be read is read line by line, whatever it holds:
      // what it lacks reads as empty, and there is no dialog.
      {"21 blank lines", [](const std::string& p) { WriteFile(p, std::string(21, '\n')); }, false, openDir,
       "1|||1||0"},
      {"a file cut at 100 bytes",
       [](const std::string& p) { WriteFile(p, manyLines(20).substr(0, 100)); }, false, openDir,
       "1|||1|/opt/enc/l3enc|14"},
      {"one line of 100 MB",
       [](const std::string& p) {
         WriteFile(p, std::string(2 << 20, 'x'));
         fs::resize_file(p, 100u << 20);  // the rest a sparse run of NULs, still no line break
       },
       false, openDir, "1|||1|" + std::string(1 << 20, 'x') + "|1048576"},
      {"10,000 lines", [&](const std::string& p) { WriteFile(p, tenThousand); }, false, openDir,
       "1|||1|/opt/enc/l3enc|14"},
      {"no file in a read-only start directory", [](const std::string&) {}, true, readOnlyDir,
       std::string("0|") + kFirstRunDialog + "|Cannot write @: Permission denied\n|0|l3enc|5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.path() + "tonvik.ini";
    c.make(path);
    const std::string before = fs::is_regular_file(path) && c.expected.empty() ? ReadFile(path) : "";
    const bool fileThere = fs::exists(fs::symlink_status(path));
    fs::permissions(dir.path(), c.directory);
    const ChildRun run = RunInChild([&] { return runTwoStarts(dir.path()); },
                                    {.extraMemory = 64u << 20, .asNobody = c.asNobody});
    fs::permissions(dir.path(), P::owner_all, fs::perm_options::add);
    if (!run.finished && run.text.find("nobody") != std::string::npos) {
      std::cout << "not checked, permissions cannot bite here (" << run.text << "): " << c.name << '\n';
      continue;
    }
    ASSERT_TRUE(run.finished) << run.text;
    // Nothing half-written or temporary is left beside it.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, fileThere ? std::vector<std::string>{"tonvik.ini"} : std::vector<std::string>{});

    if (c.expected.empty()) {
      // Garbage loads as whatever it says; the start-up never writes.
      EXPECT_EQ(run.text.substr(0, 4), "1|||") << "loaded, no dialog, no box";
      EXPECT_EQ(ReadFile(path), before);
      continue;
    }
    std::string expected = c.expected;
    if (const auto at = expected.find('@'); at != std::string::npos) expected.replace(at, 1, path);
    EXPECT_EQ(run.text, expected);
  }
}

}  // namespace
}  // namespace tonvik
