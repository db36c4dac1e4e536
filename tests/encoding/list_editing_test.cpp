/*
 * Drives the add, remove-selected and remove-all handlers of the encoding list and checks the list
 * together with the messages shown. Each add test gets a fresh output directory, since existing
 * files there decide whether the overwrite question comes up. RecordingMessages stands in for the
 * user: an answer has to be given before the add that will ask for it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "encoding/list_editing.h"
#include "tests/recording_messages.h"
#include "tests/temp_dir.h"

namespace tonvik {
namespace {

using test::RecordingMessages;
using test::TempDir;
using test::WriteFile;

// The repeated path would also clash by its MP3 name, so the one message expected shows that the
// exact-path check speaks first. Song.wav differs in case alone and counts as another file.
TEST(ListEditing, DuplicatesAreRefusedByExactPath) {
  TempDir out;
  EncodingList list;
  RecordingMessages messages;
  EXPECT_TRUE(MenuItem1OnClick(list, "/wav/song.wav", out.path(), messages));
  EXPECT_FALSE(MenuItem1OnClick(list, "/wav/song.wav", out.path(), messages));
  EXPECT_TRUE(MenuItem1OnClick(list, "/wav/Song.wav", out.path(), messages));
  EXPECT_EQ(list.paths(), (std::vector<std::string>{"/wav/song.wav", "/wav/Song.wav"}));
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"Already have this file!"});
}

TEST(ListEditing, AnExistingMp3IsOnlyOverwrittenWhenTheUserSaysSo) {
  TempDir out;
  WriteFile(out.path() + "song.mp3", "old");
  // The link's target does not exist, so opening it for reading fails. The pipe has no writer: a
  // plain blocking open for reading would hang the test there.
  std::filesystem::create_symlink(out.path() + "nowhere", out.path() + "dangling.mp3");
  ::mkfifo((out.path() + "pipe.mp3").c_str(), 0600);
  struct Case {
    std::string path;
    std::optional<bool> answer;  // none: no question expected
    bool added;
  };
  const Case cases[] = {
      {"/wav/song.wav", true, true},
      {"/wav/song.take2.wav", false, false},
      {"/wav/other.wav", std::nullopt, true},
      {"/wav/dangling.wav", std::nullopt, true},  // there, but cannot be opened
      {"/wav/pipe.wav", true, true},
  };
  for (const Case& c : cases) {
    EncodingList list;
    RecordingMessages messages;
    if (c.answer) messages.answerNext(*c.answer);
    EXPECT_EQ(MenuItem1OnClick(list, c.path, out.path(), messages), c.added) << c.path;
    EXPECT_EQ(list.count(), c.added ? 1u : 0u);
    const auto shown = messages.shown();
    // Stops the test on a mismatch, because shown[0] is read below and would be out of range if
    // nothing was shown.
    ASSERT_EQ(shown.size(), c.answer ? 1u : 0u) << c.path;
    if (c.answer) {
      EXPECT_TRUE(shown[0].question);
      const std::string name = std::filesystem::path(c.path).filename().string();
      // The MP3's name ends at the input's first dot: song.take2.wav asks about song.mp3, not
      // song.take2.mp3.
      EXPECT_EQ(shown[0].text, "File named: " + out.path() + name.substr(0, name.find('.')) +
                                   ".mp3 already exists! OverWrite ?");
    }
  }
}

// Both would be encoded to one MP3: the second would overwrite the first,
// and with erasing on both recordings would be lost.
TEST(ListEditing, AnEntryWhoseMp3IsTakenIsRefused) {
  // Nothing is written to this directory, so a refusal can come only from the entry in the list,
  // and no overwrite question mixes into the messages.
  TempDir out;
  const std::string mp3 = out.path() + "song.mp3";
  struct Case {
    std::string path;
    bool added;
  };
  // The first three all reduce to song.mp3, whatever follows the first dot; a different case or a
  // longer name gives another MP3.
  const Case cases[] = {
      {"/b/song.take2.wav", false},
      {"/b/song", false},
      {"/b/song.wav", false},
      {"/b/Song.wav", true},
      {"/b/songs.wav", true},
  };
  for (const Case& c : cases) {
    EncodingList list;
    list.append("/a/song.wav");
    RecordingMessages messages;
    EXPECT_EQ(MenuItem1OnClick(list, c.path, out.path(), messages), c.added) << c.path;
    EXPECT_EQ(list.count(), c.added ? 2u : 1u);
    const std::vector<std::string> refusal = {"Cannot add " + c.path + " to the encoding list: /a/song.wav is also encoded to " +
                                              mp3 + "!"};
    EXPECT_EQ(messages.texts(), c.added ? std::vector<std::string>{} : refusal) << c.path;
  }
}

// The overwrite question runs the event loop; what the CD window adds
// meanwhile is checked again before the entry goes in.
TEST(ListEditing, WhatArrivesDuringTheOverwriteQuestionIsCheckedAgain) {
  TempDir out;
  WriteFile(out.path() + "song.mp3", "old");
  // The first arrival is the very path being added, the second another input with the same MP3, so
  // each of the two checks is seen to run again.
  for (const std::string arriving : {"/wav/song.wav", "/cd/song.wav"}) {
    EncodingList list;
    RecordingMessages messages;
    messages.answerNext(true);
    // Runs while the question is open. The flag lives in the stored lambda, hence mutable, and
    // std::exchange lets the entry in once even if the hook is called repeatedly.
    messages.whileOpen = [&, arrived = false]() mutable {
      if (!std::exchange(arrived, true)) list.append(arriving);
    };
    EXPECT_FALSE(MenuItem1OnClick(list, "/wav/song.wav", out.path(), messages)) << arriving;
    EXPECT_EQ(list.paths(), std::vector<std::string>{arriving});
    // The first text is the question, the second the refusal that follows although the user said
    // yes.
    ASSERT_EQ(messages.texts().size(), 2u);
    EXPECT_EQ(messages.texts()[1], arriving == "/wav/song.wav" ? "Already have this file!"
                                                               : "Cannot add /wav/song.wav to the encoding list: /cd/song.wav "
                                                                 "is also encoded to " + out.path() + "song.mp3!");
  }
}

TEST(ListEditing, RemoveSelectedKeepsTheRestInOrder) {
  EncodingList list;
  for (const char* path : {"a", "b", "c", "d"}) list.append(path);
  // With nothing selected, the handler leaves the list as it is.
  MenuItem3OnClick(list);
  EXPECT_EQ(list.paths(), (std::vector<std::string>{"a", "b", "c", "d"}));
  // Selects a and c. Removing by rising index without adjusting would take a, then d, which by
  // then has moved to index 2, and leave b and c.
  list.setSelected(0, true);
  list.setSelected(2, true);
  MenuItem3OnClick(list);
  EXPECT_EQ(list.paths(), (std::vector<std::string>{"b", "d"}));
  EXPECT_EQ(list.selectedCount(), 0u);
  MenuItem2OnClick(list);
  EXPECT_TRUE(list.empty());
  MenuItem2OnClick(list);
  EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace tonvik
