// One version everywhere: what the three programs answer to --version, the
// settings dialog's About page, the manual pages as built for installing and
// the metainfo's newest release all name the project's version, and the
// package takes it too. The main window's caption is not among them.
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <QLabel>
#include <gtest/gtest.h>

#include "tests/settings/settings_form_driver.h"
#include "tests/temp_dir.h"

namespace tonvik {
namespace {

constexpr const char* kVersion = TONVIK_VERSION;

std::string outputOf(const std::string& command) {
  std::string text;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, got);
    ::pclose(pipe);
  }
  return text;
}

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST(OneVersion, TheProgramsAnswerTheProjectsVersion) {
  const std::string v = kVersion;
  EXPECT_EQ(firstLine(outputOf("env -u DISPLAY " TONVIK_BINARY " --version")), "tonvik " + v);
  EXPECT_EQ(firstLine(outputOf(L3ENC_BINARY " --version")).rfind("l3enc " + v + " (Tonvik), ", 0), 0u);
  EXPECT_EQ(firstLine(outputOf(LEECH_BINARY " --version")).rfind("leech " + v + " (", 0), 0u);
}

TEST(OneVersion, TheAboutPageNamesIt) {
  test::SettingsFormDriver d;
  EXPECT_FALSE(d.open(kAboutPage, [&] {
    EXPECT_EQ(d.find<QLabel>("LabelVersion")->text().toStdString(), std::string("Version ") + kVersion);
    d.click("Button2");
  }));
}

// The pages as they are installed: compressed, their .TH line's source
// field "Tonvik VERSION".
TEST(OneVersion, TheManualPagesNameIt) {
  for (const char* page : {"tonvik", "l3enc", "leech"}) {
    const std::string text = outputOf(std::string("gzip -dc " MAN_DIR "/") + page + ".1.gz");
    std::smatch th;
    ASSERT_TRUE(std::regex_search(text, th, std::regex(R"re((^|\n)\.TH \S+ 1 \S+ "([^"]*)")re"))) << page;
    EXPECT_EQ(th[2].str(), std::string("Tonvik ") + kVersion) << page;
  }
}

// AppStream lists the newest release first.
TEST(OneVersion, TheMetainfosNewestReleaseIsIt) {
  const std::string text = test::ReadFile(METAINFO_FILE);
  std::smatch release;
  ASSERT_TRUE(std::regex_search(text, release, std::regex(R"re(<release version="([^"]*)")re"))) << text;
  EXPECT_EQ(release[1].str(), kVersion);
}

// CPack makes the .deb's Version from this (with the -1 of its release).
TEST(OneVersion, ThePackageTakesIt) {
  const std::string text = test::ReadFile(CPACK_CONFIG_FILE);
  EXPECT_NE(text.find(std::string("set(CPACK_PACKAGE_VERSION \"") + kVersion + "\")"), std::string::npos);
  EXPECT_EQ(text.find("CPACK_DEBIAN_PACKAGE_VERSION"), std::string::npos) << "a version of the package's own";
}

}  // namespace
}  // namespace tonvik
