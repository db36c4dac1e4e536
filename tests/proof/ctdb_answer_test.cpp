// CTDB's answers read: entries as lookup2.php gives them (with the
// attributes and elements Tonvik does not need), none at all, and text
// that is not its answer.
#include "proof/ctdb_answer.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/temp_dir.h"

namespace tonvik {
namespace {

std::string Answer(const std::string& name) { return test::ReadFile(std::string(PROOF_ANSWERS_DIR) + "/" + name); }

TEST(CtdbAnswer, EveryEntryIsReadWithItsCrcsConfidenceAndToc) {
  const CtdbAnswerReading read = ReadCtdbAnswer(Answer("ctdb-found.xml"));
  ASSERT_EQ(read.error, "");
  EXPECT_TRUE(read.found);
  ASSERT_EQ(read.entries.size(), 3u);
  EXPECT_EQ(read.entries[0],
            (CtdbEntry{"1130681", 0x25fafc3b, 9, "0:17250:33750", {0x1de0c044, 0xa7bee5da}}));
  EXPECT_EQ(read.entries[1].confidence, 3);
  EXPECT_EQ(read.entries[2].crc32, 0x0badf00du);
}

TEST(CtdbAnswer, NoEntryIsNotFoundAndNoError) {
  for (const std::string& body :
       {Answer("ctdb-not-found.xml"), std::string(R"(<ctdb xmlns="http://db.cuetools.net/ns/mmd-1.0#"></ctdb>)"),
        std::string("<ctdb/>")}) {
    const CtdbAnswerReading read = ReadCtdbAnswer(body);
    EXPECT_EQ(read.error, "") << body;
    EXPECT_FALSE(read.found) << body;
    EXPECT_TRUE(read.entries.empty());
  }
}

TEST(CtdbAnswer, WhatIsNotCtdbsAnswerIsOneLine) {
  const std::string entry = R"(<entry id="1" crc32="25fafc3b" confidence="9" trackcrcs="1de0c044"/>)";
  const auto inCtdb = [](const std::string& entries) {
    return R"(<ctdb xmlns="http://db.cuetools.net/ns/mmd-1.0#">)" + entries + "</ctdb>";
  };
  const auto withEntry = [&](const std::string& from, const std::string& to) {
    std::string changed = entry;
    changed.replace(changed.find(from), from.size(), to);
    return inCtdb(changed);
  };
  const struct {
    const char* what;
    std::string body;
  } cases[] = {
      {"nothing", ""},
      {"not XML", "CTDB is down for maintenance"},
      {"XML cut short", Answer("ctdb-found.xml").substr(0, 300)},
      {"an HTML page", "<html><body>502 Bad Gateway</body></html>"},
      {"another namespace", R"(<ctdb xmlns="http://example.org/"/>)"},
      {"no crc32", withEntry(R"( crc32="25fafc3b")", "")},
      {"a crc32 not hex", withEntry("25fafc3b", "25fafc3x")},
      {"a crc32 too long", withEntry("25fafc3b", "25fafc3b0")},
      {"a negative confidence", withEntry(R"("9")", R"("-9")")},
      {"a confidence as a word", withEntry(R"("9")", R"("many")")},
      {"a confidence too large", withEntry(R"("9")", R"("99999999999")")},
      {"no id", withEntry(R"(id="1" )", "")},
      {"an id with a line break", withEntry(R"(id="1")", R"(id="1&#10;2")")},
      {"a track crc not hex", withEntry("1de0c044", "1de0c04g")},
      {"over the size of any answer", inCtdb(std::string(3u << 20, ' '))},
  };
  for (const auto& c : cases) {
    const CtdbAnswerReading read = ReadCtdbAnswer(c.body);
    EXPECT_NE(read.error, "") << c.what;
    EXPECT_FALSE(read.found) << c.what;
    EXPECT_TRUE(read.entries.empty()) << c.what;
    EXPECT_EQ(read.error.find('\n'), std::string::npos) << c.what << ": " << read.error;
  }
}

// A DOCTYPE's entities are not expanded: the answer cannot grow as it is read.
TEST(CtdbAnswer, EntitiesOfADoctypeDoNotGrow) {
  std::string body = "<?xml version=\"1.0\"?><!DOCTYPE ctdb [<!ENTITY a \"aaaaaaaaaa\">";
  for (int level = 1; level < 10; ++level) {
    const std::string previous = "&" + std::string(1, static_cast<char>('a' + level - 1)) + ";";
    body += "<!ENTITY " + std::string(1, static_cast<char>('a' + level)) + " \"";
    for (int i = 0; i < 10; ++i) body += previous;
    body += "\">";
  }
  body += "]><ctdb><entry id=\"&j;\" crc32=\"1\" confidence=\"1\"/></ctdb>";
  const CtdbAnswerReading read = ReadCtdbAnswer(body);
  if (read.error.empty()) {
    ASSERT_EQ(read.entries.size(), 1u);
    EXPECT_LE(read.entries[0].id.size(), 64u);
  }
}

}  // namespace
}  // namespace tonvik
