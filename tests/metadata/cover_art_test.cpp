// The front cover from the Cover Art Archive's replay: the image behind the
// archive's redirect, no cover as no failure, and bodies that are no image
// (or too big to be one) refused in one line.
#include <gtest/gtest.h>

#include <string>

#include "metadata/cover_art.h"
#include "tests/metadata/http_replay.h"
#include "tests/metadata/online_fixture.h"

namespace tonvik {
namespace {

using test::FakeClock;
using test::HttpReplay;
using test::Reply;

const std::string kRelease = "b1f0a2c4-0000-4000-8000-000000000001";
const std::string kCoverPath = "/release/" + kRelease + "/front-500";

HttpLimits coverLimits() {
  HttpLimits limits;
  limits.maxBodyBytes = kLargestCover;
  return limits;
}

TEST(CoverArt, TheFrontCoverIsFetchedAndChecked) {
  const std::string jpeg = test::RecordedAnswer("front-500.jpg");
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\0');
  EXPECT_EQ(ImageMimeType(jpeg), "image/jpeg");
  EXPECT_EQ(ImageMimeType(png), "image/png");
  EXPECT_EQ(ImageMimeType("GIF89a"), "");
  EXPECT_EQ(FrontCoverUrl("https://coverartarchive.org/", kRelease), "https://coverartarchive.org" + kCoverPath);

  const struct {
    const char* what;
    std::vector<Reply> replies;
    std::string image;
    std::string mimeType;
    std::string error;
  } cases[] = {
      // The archive answers with a redirect to the image's host.
      {"a JPEG behind a redirect", {test::Redirect("/images/front-500.jpg")}, jpeg, "image/jpeg", ""},
      {"a PNG", {test::Answer(png, "image/png")}, png, "image/png", ""},
      {"no cover", {test::Status(404, "Not Found")}, "", "", ""},
      {"not an image", {test::Answer("<html>It works!</html>", "image/jpeg")}, "", "",
       "Cover Art Archive: the front cover is not a JPEG or PNG image"},
      {"empty", {test::Answer("", "image/jpeg")}, "", "", "Cover Art Archive: the front cover is not a JPEG or PNG image"},
      {"too big", {test::Misbehaving(Reply::Kind::EndlessChunked, "", 17u << 20)}, "", "",
       "Cover Art Archive: sent more than 16 MB"},
      {"cut short", {test::Misbehaving(Reply::Kind::CutShort, jpeg)}, "", "", "Cover Art Archive: the answer was cut short"},
      {"a server error", {test::Status(502)}, "", "", "Cover Art Archive answered 502"},
  };
  for (const auto& c : cases) {
    FakeClock clock;
    HttpReplay replay([&] { return clock.now(); });
    replay.answer(kCoverPath, c.replies);
    replay.answer("/images/front-500.jpg", {test::Answer(jpeg, "image/jpeg")});
    ServiceClient service(test::TestRules("Cover Art Archive", coverLimits()), clock);
    const CoverArt cover = FetchFrontCover(service, replay.url(), kRelease, nullptr);
    EXPECT_EQ(cover.error, c.error) << c.what;
    EXPECT_TRUE(cover.image == c.image) << c.what;
    EXPECT_EQ(cover.mimeType, c.mimeType) << c.what;
  }
}

// A CD stub's entry has no release ID, and an ID that is no UUID would
// change the path: nothing is asked.
TEST(CoverArt, WithoutAReleaseIdNothingIsAsked) {
  FakeClock clock;
  HttpReplay replay([&] { return clock.now(); });
  ServiceClient service(test::TestRules("Cover Art Archive", coverLimits()), clock);
  for (const std::string id : {"", "../../etc", "b1f0a2c4?x=1"}) {
    const CoverArt cover = FetchFrontCover(service, replay.url(), id, nullptr);
    EXPECT_EQ(cover.error, "") << id;
    EXPECT_EQ(cover.image, "") << id;
  }
  EXPECT_TRUE(replay.requests().empty());
}

}  // namespace
}  // namespace tonvik
