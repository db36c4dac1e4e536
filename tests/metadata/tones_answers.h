// The recorded answers made about the tones disc image: they describe
// another disc of three tracks, so its IDs are put in the tones image's
// place. What the lookup's tests and the CD window's tests serve.
#pragma once

#include <string>

#include "tests/metadata/online_fixture.h"

namespace tonvik::test {

// The tones image's IDs, as `leech IMAGE D` prints them.
inline const std::string kTonesDiscId = "6IuFjLA2PP1S6zAMGj1CsSp0E3M-";
inline const std::string kTonesFreedbId = "0e000903";
// The release of discid-one-release.json, and where its cover is.
inline const std::string kOneRelease = "b1f0a2c4-0000-4000-8000-000000000005";
inline const std::string kTonesDiscIdPath = "/ws/2/discid/" + kTonesDiscId;
inline const std::string kTocPath = "/ws/2/discid/-";
inline const std::string kGnuDbPath = "/~cddb/cddb.cgi";
inline const std::string kOneReleaseCoverPath = "/release/" + kOneRelease + "/front-500";

inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

inline std::string AnswerAboutTones(const std::string& name) {
  return Replaced(Replaced(RecordedAnswer(name), "xUp1F2NkfP8s8jaeFn_Av3jNEI4-", kTonesDiscId), "1402ae03",
                  kTonesFreedbId);
}

}  // namespace tonvik::test
