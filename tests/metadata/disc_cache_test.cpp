// The disc cache on a real file system: what is stored comes back whole,
// files are made atomically in a private directory, names come only from
// real disc IDs, and whatever lies in an entry's place (garbage, a cut
// entry, a FIFO, a directory, a huge file) is a miss with a reason, never
// a hang or a crash.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>

#include "metadata/disc_cache.h"
#include "tests/child_run.h"
#include "tests/nearly_full_disk.h"
#include "tests/odd_files.h"
#include "tests/temp_dir.h"

namespace tonvik {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// 28 characters, the length a disc ID must have. The entry's file is this name plus ".json", and a
// cover's is the same name plus ".jpg" or ".png".
constexpr const char* kDiscId = "xUp1F2NkfP8s8jaeFn_Av3jNEI4-";

// An entry with nearly everything filled in, which the tests store as it is or change in one
// place. Its texts hold accents, a symbol beyond Latin-1, quotes, a backslash and braces, so that
// a mistake in escaping shows up when the entry is read back. Some track fields are left empty on
// purpose, since an empty text has to survive as well.
CachedDisc edited() {
  CachedDisc entry;
  entry.source = MetadataSource::Edited;
  entry.chosenReleaseId = "b1f0a2c4-0000-4000-8000-000000000002";
  DiscMetadata& disc = entry.metadata;
  disc.albumArtist = "Anna Tonvik & The Sines";
  disc.albumTitle = "Tones for Testing (Deluxe)";
  disc.year = "2004";
  disc.genre = "Électronique";
  disc.releaseId = "b1f0a2c4-0000-4000-8000-000000000002";
  disc.albumArtistId = "a0000000-0000-4000-8000-0000000000a1";
  disc.discNumber = 2;
  disc.discCount = 2;
  disc.tracks[1] = {"Opening (live)", "", "r1", "t1", ""};
  disc.tracks[2] = {"Café ♫ \"quoted\" \\ {}", "Björk Guest", "r2", "t2", "a2"};
  // Track 12 follows track 2, so the numbers have a gap and must be kept as keys rather than
  // counted from the order of the tracks.
  disc.tracks[12] = {"Bonus", "", "", "", ""};
  // Two offers that differ just in their release ID. The second one is the chosen release above.
  for (const char* id : {"b1f0a2c4-0000-4000-8000-000000000001", "b1f0a2c4-0000-4000-8000-000000000002"}) {
    ReleaseMatch& release = entry.offered.emplace_back();
    release.releaseId = id;
    release.title = "Tones for Testing";
    release.artist = "Anna Tonvik & The Sines";
    release.artistId = "a0000000-0000-4000-8000-0000000000a1";
    release.year = "1998";
    release.country = "GB";
    release.label = "Square Wave";
    release.format = "Enhanced CD";
    release.discCount = 2;
    release.discNumber = 2;
    release.tracks.push_back({"Opening", "Anna Tonvik", "r1", "t1", ""});
    release.tracks.push_back({"Café ♫", "Björk Guest", "r2", "t2", ""});
  }
  return entry;
}

// Compares the offers field by field. The size checks are ASSERTs because the loops index both
// lists with the same number. A failed one leaves this helper but not the test that called it.
void expectSameOffers(const std::vector<ReleaseMatch>& read, const std::vector<ReleaseMatch>& stored) {
  ASSERT_EQ(read.size(), stored.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    const ReleaseMatch &a = read[i], &b = stored[i];
    EXPECT_EQ(std::tie(a.releaseId, a.title, a.artist, a.artistId, a.year, a.country, a.label, a.format,
                       a.discCount, a.discNumber),
              std::tie(b.releaseId, b.title, b.artist, b.artistId, b.year, b.country, b.label, b.format,
                       b.discCount, b.discNumber));
    ASSERT_EQ(a.tracks.size(), b.tracks.size());
    for (std::size_t t = 0; t < a.tracks.size(); ++t)
      EXPECT_EQ(std::tie(a.tracks[t].title, a.tracks[t].artist, a.tracks[t].recordingId, a.tracks[t].releaseTrackId),
                std::tie(b.tracks[t].title, b.tracks[t].artist, b.tracks[t].recordingId, b.tracks[t].releaseTrackId));
  }
}

// The mask drops the file type and keeps the permission bits together with setuid, setgid and
// sticky, so comparing with 0700 also rules those three out. A path that cannot be read fails the
// expectation and gives 0.
mode_t modeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Sorted because a directory is listed in no fixed order. Hidden names are included, so a
// temporary file left behind would show up whatever it is called.
std::vector<std::string> namesIn(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(DiscCache, WhatIsStoredComesBackWholeFromEachSource) {
  TempDir home;
  const DiscCache cache(home.path() + "cache/tonvik/");
  // The same disc ID is used for each source, so every round after the first also replaces the
  // entry before it. Edited comes last, which is why the file's text is checked for "edited" after
  // the loop.
  for (const MetadataSource source :
       {MetadataSource::MusicBrainz, MetadataSource::GnuDb, MetadataSource::CdText, MetadataSource::Edited}) {
    CachedDisc stored = edited();
    stored.source = source;
    ASSERT_EQ(cache.store(kDiscId, stored), std::nullopt);
    const CacheLookup read = cache.load(kDiscId);
    // An ASSERT, because the lines below look into the entry and it must be there.
    ASSERT_TRUE(read.entry) << read.reason;
    EXPECT_EQ(read.reason, "");
    EXPECT_EQ(read.entry->metadata, stored.metadata);
    EXPECT_EQ(read.entry->source, stored.source) << SourceName(source);
    EXPECT_EQ(read.entry->chosenReleaseId, stored.chosenReleaseId);
    expectSameOffers(read.entry->offered, stored.offered);
  }
  // Readable as the source's name, for anyone looking into the cache.
  const std::string text = test::ReadFile(home.path() + "cache/tonvik/" + kDiscId + ".json");
  EXPECT_NE(text.find("\"source\": \"edited\""), std::string::npos) << text;
}

// A miss has two forms: an empty reason says that nothing was stored, and a filled one says that
// something was found but could not be used. A directory that does not exist belongs to the first
// form.
TEST(DiscCache, ADiscNeverStoredIsAPlainMiss) {
  TempDir home;
  const CacheLookup read = DiscCache(home.path()).load(kDiscId);
  EXPECT_FALSE(read.entry);
  EXPECT_EQ(read.reason, "");
  const CacheLookup none = DiscCache(home.path() + "not/made/yet/").load(kDiscId);
  EXPECT_FALSE(none.entry);
  EXPECT_EQ(none.reason, "");
}

TEST(DiscCache, TextThatIsNoUtf8IsStoredWithReplacementCharacters) {
  TempDir home;
  const DiscCache cache(home.path());
  CachedDisc stored = edited();
  // The byte FF cannot occur in UTF-8. It comes back as EF BF BD, the replacement character
  // U+FFFD, while the text around it stays as it was.
  stored.metadata.tracks[1].title = "bad \xff byte";
  ASSERT_EQ(cache.store(kDiscId, stored), std::nullopt);
  const CacheLookup read = cache.load(kDiscId);
  ASSERT_TRUE(read.entry) << read.reason;
  EXPECT_EQ(read.entry->metadata.tracks.at(1).title, "bad \xEF\xBF\xBD byte");
}

TEST(DiscCache, TheDirectoryIsMadePrivateAndOnlyTheEntryIsLeftInIt) {
  TempDir home;
  // Neither "xdg" nor "cache" exists yet, so the store has to make three levels, and the modes
  // below are checked on each of them.
  const std::string xdg = home.path() + "xdg/cache/";
  const DiscCache cache(xdg + "tonvik");  // the slash is added
  ASSERT_EQ(cache.store(kDiscId, edited()), std::nullopt);
  ASSERT_EQ(cache.store(kDiscId, edited()), std::nullopt);  // the second replaces the first
  EXPECT_EQ(modeOf(home.path() + "xdg"), 0700u);
  EXPECT_EQ(modeOf(xdg), 0700u);
  EXPECT_EQ(modeOf(xdg + "tonvik"), 0700u);
  // The whole listing is compared, so a temporary file left by either store would fail here.
  EXPECT_EQ(namesIn(xdg + "tonvik"), std::vector<std::string>{std::string(kDiscId) + ".json"});
  // Just the bits of the group and of others are tested; the owner's are left open.
  EXPECT_EQ(modeOf(xdg + "tonvik/" + kDiscId + ".json") & 077, 0u);
}

// An absolute XDG directory wins, with or without a slash at its end. Otherwise the home directory
// is used, and without an absolute home the answer is empty. "~/cache" counts as relative, because
// the tilde is a shell's shorthand and no path of its own.
TEST(DiscCache, TheDirectoryFollowsTheXdgRule) {
  const struct {
    const char *xdg, *home, *directory;
  } cases[] = {
      {"/x/cache", "/home/u", "/x/cache/tonvik/"},
      {"/x/cache/", "/home/u", "/x/cache/tonvik/"},
      {"", "/home/u", "/home/u/.cache/tonvik/"},
      {"relative/cache", "/home/u/", "/home/u/.cache/tonvik/"},  // a relative one is ignored
      {"~/cache", "/home/u", "/home/u/.cache/tonvik/"},
      {"", "", ""},
      {"", "relative", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CacheDirectoryFor(c.xdg, c.home), c.directory) << c.xdg << " " << c.home;

  // The environment's, in a child so that this process keeps its own.
  const test::ChildRun run = test::RunInChild([] {
    ::setenv("HOME", "/home/someone", 1);
    ::setenv("XDG_CACHE_HOME", "/var/cache/someone", 1);
    // The first answer is taken with both variables set and the second with HOME alone; a space
    // joins them into the one text the child can return.
    std::string found = DefaultCacheDirectory() + " ";
    ::unsetenv("XDG_CACHE_HOME");
    return found + DefaultCacheDirectory();
  });
  ASSERT_TRUE(run.finished) << run.text;
  EXPECT_EQ(run.text, "/var/cache/someone/tonvik/ /home/someone/.cache/tonvik/");
}

TEST(DiscCache, OnlyADiscIdNamesAFile) {
  TempDir home;
  const std::string directory = home.path() + "cache/";
  const DiscCache cache(directory);
  // Several of these have the right length, so that the check of the characters has to refuse
  // them. The first path has seven steps up, 21 characters, and "etc/pwd" makes 28; steps beyond
  // the root stay at the root. The ID with a zero byte is built with its length given, or it would
  // end at that byte.
  const std::string notIds[] = {
      "",
      "..",
      "../../../../../../../etc/pwd",  // 28 characters
      "xUp1F2NkfP8s8jaeFn_Av3jNEI4",     // 27
      "xUp1F2NkfP8s8jaeFn_Av3jNEI4--",   // 29
      "xUp1F2NkfP8s8jaeFn/Av3jNEI4-",
      "xUp1F2NkfP8s8jaeFn Av3jNEI4-",
      std::string("xUp1F2NkfP8s8jaeFn\0Av3jNEI4-", 28),
      "xUp1F2NkfP8s8jaeFn\nAv3jNEI4-",
      "xUp1F2NkfP8s8jaeFn\xc3\xa9v3jNEI4-",  // 28 bytes with a non-ASCII letter
  };
  for (const std::string& id : notIds) {
    const auto stored = cache.store(id, edited());
    ASSERT_TRUE(stored) << id;
    // One of the IDs holds a line break, so a message that quoted it unescaped would run over two
    // lines.
    EXPECT_EQ(stored->find('\n'), std::string::npos) << *stored;
    // The bytes begin as a JPEG does, so it is the ID and not the image that has to be refused.
    EXPECT_TRUE(cache.storeCover(id, "\xFF\xD8\xFF\xE0 jpeg"));
    EXPECT_EQ(cache.coverPath(id), "");
    const CacheLookup read = cache.load(id);
    EXPECT_FALSE(read.entry);
    EXPECT_NE(read.reason, "");
    EXPECT_EQ(read.reason.find('\n'), std::string::npos) << read.reason;
  }
  // An ID has to be refused before the directory is made, not when the file is opened.
  EXPECT_FALSE(fs::exists(directory)) << "nothing was made";
  EXPECT_FALSE(fs::exists("/etc/pwd.json"));
}

TEST(DiscCache, AnUnwritableDirectoryFailsTheStoreWithOneLine) {
  TempDir home;
  test::WriteFile(home.path() + "file", "");
  const struct {
    const char* what;
    std::string directory;
  } cases[] = {
      {"a file on the way", home.path() + "file/tonvik/"},
      {"a file in its place", home.path() + "file"},
      {"no directory", ""},
  };
  for (const auto& c : cases) {
    const auto stored = DiscCache(c.directory).store(kDiscId, edited());
    ASSERT_TRUE(stored) << c.what;
    EXPECT_EQ(stored->find('\n'), std::string::npos) << *stored;
    EXPECT_TRUE(DiscCache(c.directory).storeCover(kDiscId, "\x89PNG\r\n\x1A\n")) << c.what;
  }

  // Read-only: as "nobody" when the test runs as root, whom modes do not stop.
  ASSERT_EQ(::chmod(home.path().c_str(), 0755), 0);
  const std::string readOnly = home.path() + "read-only/";
  fs::create_directory(readOnly);
  ASSERT_EQ(::chmod(readOnly.c_str(), 0555), 0);
  const test::ChildRun run = test::RunInChild(
      [&] {
        // The child can hand back nothing but text, so success becomes the word "stored", which
        // the parent then rules out.
        const auto stored = DiscCache(readOnly).store(kDiscId, edited());
        return stored ? *stored : std::string("stored");
      },
      {.asNobody = true});
  ASSERT_TRUE(run.finished) << run.text;
  EXPECT_NE(run.text, "stored");
  EXPECT_NE(run.text.find("Permission denied"), std::string::npos) << run.text;
  EXPECT_EQ(run.text.find('\n'), std::string::npos) << run.text;
  EXPECT_EQ(namesIn(readOnly), std::vector<std::string>());
}

TEST(DiscCache, AFullDiskKeepsTheEntryBefore) {
  TempDir mountPoint;
  // The mount and the checks share one child, which gathers its findings as text. An empty text
  // means that all went well, and "skipped: " at the start means that the disk could not be set up
  // here.
  const test::ChildRun run = test::RunInChild([&] {
    if (const std::string problem = test::MountNearlyFullTmpfs(mountPoint.path(), 256 * 1024, 8 * 1024, ".filler");
        !problem.empty())
      return "skipped: " + problem;
    const DiscCache cache(mountPoint.path() + "tonvik/");
    // A small entry fits into the room left...
    CachedDisc small;
    small.metadata.albumTitle = "Small";
    std::string found;
    if (const auto stored = cache.store(kDiscId, small); stored) return "could not store the small entry: " + *stored;
    // ...a large one does not.
    CachedDisc large = edited();
    // The title alone takes 204800 bytes, far more than the 8192 left on the disk, so the write
    // must fail however the rest of the entry is laid out.
    large.metadata.albumTitle = std::string(200 * 1024, 'x');
    if (!cache.store(kDiscId, large)) found += "the large entry was stored\n";
    const CacheLookup read = cache.load(kDiscId);
    if (!read.entry) return found + "the earlier entry is gone: " + read.reason;
    if (read.entry->metadata.albumTitle != "Small") found += "the entry is not the earlier one\n";
    // The filler lies in the root of the mount and not in "tonvik/", so the earlier entry is the
    // one file expected here.
    if (namesIn(mountPoint.path() + "tonvik/").size() != 1) found += "a temporary file was left\n";
    return found;
  });
  ASSERT_TRUE(run.finished) << run.text;
  if (run.text.starts_with("skipped: ")) GTEST_SKIP() << run.text;
  EXPECT_EQ(run.text, "");
}

// Turns a lookup into one word that the table of cases can compare. A reason of several lines
// gives a longer text that matches no expected word, and so shows the reason in the failure.
std::string lookedUp(const std::string& directory) {
  const CacheLookup read = DiscCache(directory).load(kDiscId);
  if (read.entry) return "hit";
  if (read.reason.empty()) return "miss";
  return read.reason.find('\n') == std::string::npos ? "damaged" : "damaged, said in lines: " + read.reason;
}

TEST(DiscCache, WhateverLiesInAnEntrysPlaceIsAMissWithAReason) {
  // Each variant below is parsed afresh from this good entry and changed in one place, so a case
  // that is turned away was turned away for that change.
  const std::string good = WriteCacheEntry(kDiscId, edited());
  nlohmann::json wrongType = nlohmann::json::parse(good);
  wrongType["metadata"]["discNumber"] = "2";
  nlohmann::json wrongTrackType = nlohmann::json::parse(good);
  wrongTrackType["metadata"]["tracks"]["1"]["title"] = 1;
  nlohmann::json badTrackNumber = nlohmann::json::parse(good);
  // The track itself is a valid copy; just its key is wrong.
  badTrackNumber["metadata"]["tracks"]["../1"] = badTrackNumber["metadata"]["tracks"]["1"];
  nlohmann::json noOffers = nlohmann::json::parse(good);
  noOffers.erase("offered");
  nlohmann::json wrongOffer = nlohmann::json::parse(good);
  // Placed in the second offer's first track, so a reader that checked no deeper than the first
  // offer would let it through.
  wrongOffer["offered"][1]["tracks"][0]["artist"] = nullptr;
  nlohmann::json unknownSource = nlohmann::json::parse(good);
  unknownSource["source"] = "Discogs";
  nlohmann::json otherDisc = nlohmann::json::parse(good);
  // A well-formed ID that is not the one in the file's name. The two have to agree, or one disc
  // would show another's titles.
  otherDisc["discId"] = "6IuFjLA2PP1S6zAMGj1CsSp0E3M-";
  nlohmann::json laterVersion = nlohmann::json::parse(good);
  laterVersion["tonvikDiscCache"] = 2;
  nlohmann::json hugeNumber = nlohmann::json::parse(good);
  // The largest 64-bit number, 2^64 - 1. The JSON parser accepts it, but cut down to a signed int
  // without a check it would become -1.
  hugeNumber["metadata"]["discCount"] = nlohmann::json::number_unsigned_t(18446744073709551615u);

  // The text is captured by value, because the file is written later, when the case runs, and the
  // dump() results passed in are gone by then.
  const auto writing = [](std::string text) {
    return [text](const std::string& path) { test::WriteFile(path, text); };
  };
  std::vector<test::OddFile> cases = test::UnreadableFiles("damaged");
  // Relies on the first of the shared cases being the one without a file, which is a plain miss
  // here and not damage.
  cases[0].expected = "miss";  // no file at all
  cases.push_back({"the entry", writing(good), "hit"});
  // The literal is split after \x7f because E is a hex digit and would otherwise be read as part
  // of the escape.
  cases.push_back({"garbage", writing("\x7f" "ELF\x02\x01\x01"), "damaged"});
  cases.push_back({"cut short", writing(good.substr(0, good.size() / 2)), "damaged"});
  cases.push_back({"a list", writing("[]"), "damaged"});
  cases.push_back({"a disc number as text", writing(wrongType.dump()), "damaged"});
  cases.push_back({"a title as a number", writing(wrongTrackType.dump()), "damaged"});
  cases.push_back({"a track that is no number", writing(badTrackNumber.dump()), "damaged"});
  cases.push_back({"no offered releases", writing(noOffers.dump()), "damaged"});
  cases.push_back({"an offered track's artist null", writing(wrongOffer.dump()), "damaged"});
  cases.push_back({"an unknown source", writing(unknownSource.dump()), "damaged"});
  cases.push_back({"another disc's entry", writing(otherDisc.dump()), "damaged"});
  cases.push_back({"a later version", writing(laterVersion.dump()), "damaged"});
  cases.push_back({"a huge number", writing(hugeNumber.dump()), "damaged"});
  // Valid JSON to its end, but no entry is that large: the limit, not
  // the parser, turns it away.
  cases.push_back({"2 MB", writing(good + std::string(2 << 20, ' ')), "damaged"});
  // A symbolic link is followed, so someone may keep the entry elsewhere. The real file lies
  // beside it under another name.
  cases.push_back({"a link to the entry elsewhere",
                   [good](const std::string& path) {
                     test::WriteFile(path + ".real", good);
                     fs::create_symlink(path + ".real", path);
                   },
                   "hit"});
  test::ExpectEachReadsAs(cases, std::string(kDiscId) + ".json", lookedUp);
}

constexpr const char* kJpeg = "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00 a small cover";
// The length is given because zero bytes follow the signature, and a plain C string would end at
// the first of them.
const std::string kPng("\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR a small cover", 29);

TEST(DiscCache, TheCoverIsKeptBesideTheEntryAndReplacedByTheNext) {
  TempDir home;
  const DiscCache cache(home.path() + "tonvik/");
  EXPECT_EQ(cache.coverPath(kDiscId), "");

  ASSERT_EQ(cache.storeCover(kDiscId, kJpeg), std::nullopt);
  const std::string jpeg = home.path() + "tonvik/" + kDiscId + ".jpg";
  EXPECT_EQ(cache.coverPath(kDiscId), jpeg);
  EXPECT_EQ(test::ReadFile(jpeg), kJpeg);

  // The new cover has another extension, so writing it does not overwrite the JPEG; the store has
  // to remove that one itself.
  ASSERT_EQ(cache.storeCover(kDiscId, kPng), std::nullopt);
  const std::string png = home.path() + "tonvik/" + kDiscId + ".png";
  EXPECT_EQ(cache.coverPath(kDiscId), png);
  EXPECT_EQ(test::ReadFile(png), kPng);
  EXPECT_FALSE(fs::exists(jpeg)) << "the old cover would be found first";

  // Refused covers leave the kept one alone.
  EXPECT_TRUE(cache.storeCover(kDiscId, "<html>Not Found</html>"));
  EXPECT_TRUE(cache.storeCover(kDiscId, ""));
  // Starts as a JPEG and is longer than kMaxCoverBytes by the length of that start, so the size
  // limit is what refuses it.
  EXPECT_TRUE(cache.storeCover(kDiscId, std::string(kJpeg) + std::string(DiscCache::kMaxCoverBytes, 'x')));
  EXPECT_EQ(cache.coverPath(kDiscId), png);
  EXPECT_EQ(namesIn(home.path() + "tonvik/"), std::vector<std::string>{std::string(kDiscId) + ".png"});
}

// Cuts the directory off the path, so the expected value is the bare file name. This needs a
// directory that ends in a slash.
std::string coverFound(const std::string& directory) {
  const std::string path = DiscCache(directory).coverPath(kDiscId);
  return path.empty() ? "none" : path.substr(directory.size());
}

TEST(DiscCache, OnlyARealImageIsACachedCover) {
  // A cover lookup gives no reason, so a missing file and an unreadable one both read as "none"
  // and the first case needs no change.
  std::vector<test::OddFile> cases = test::UnreadableFiles("none");
  cases.push_back({"not an image", [](const std::string& path) { test::WriteFile(path, "GIF89a"); }, "none"});
  // A real image is not enough: its kind has to fit the extension it is stored under.
  cases.push_back({"a PNG named .jpg", [](const std::string& path) { test::WriteFile(path, kPng); }, "none"});
  cases.push_back({"a JPEG", [](const std::string& path) { test::WriteFile(path, kJpeg); },
                   std::string(kDiscId) + ".jpg"});
  test::ExpectEachReadsAs(cases, std::string(kDiscId) + ".jpg", coverFound);
}

}  // namespace
}  // namespace tonvik
