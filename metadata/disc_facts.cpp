#include "metadata/disc_facts.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "metadata/disc_ids.h"

namespace tonvik {
namespace {

using nlohmann::json;

// Far more than the largest answer leech gives (99 tracks of CD-Text).
constexpr std::size_t kMaxAnswerBytes = std::size_t{1} << 20;
// A disc of 100 minutes in frames, with room to spare: beyond it an offset
// is no disc's.
constexpr long kMaxFrames = 100L * 60 * 75 * 2;

// Reading stops at the first fault; `error` says which.
struct Reader {
  std::string error;

  // Keeps the first message only, so a later fault cannot hide the cause. The constant false lets
  // a bool method report and leave at once with `return fail(...)`.
  bool fail(std::string why) {
    if (error.empty()) error = std::move(why);
    return false;
  }

  // fail() for the methods that return an optional: nullopt converts to an optional of any type.
  std::nullopt_t nothing(std::string why) {
    fail(std::move(why));
    return std::nullopt;
  }

  // The pointer leads into the parsed answer and is good only while that lives. A key holding JSON
  // null counts as present; the caller's type check then refuses it.
  const json* field(const json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) {
      fail(std::string("no \"") + key + "\"");
      return nullptr;
    }
    return &*found;
  }

  // Both bounds are allowed values, and `high` must not be negative, as it is also compared
  // unsigned. 3.0 is refused: JSON holds it as floating point.
  std::optional<long> integer(const json& value, const std::string& what, long low, long high) {
    long number = 0;
    if (value.is_number_unsigned()) {
      const auto big = value.get<std::uint64_t>();
      // Compared before the cast: where long has 32 bits, 4294967297 would become 1 and pass for a
      // track number.
      if (big > static_cast<std::uint64_t>(high)) return nothing(what + " is out of range");
      number = static_cast<long>(big);
    } else if (value.is_number_integer()) {
      const auto signedNumber = value.get<std::int64_t>();
      number = static_cast<long>(signedNumber);
    } else {
      return nothing(what + " is not a whole number");
    }
    if (number < low || number > high) return nothing(what + " is out of range");
    return number;
  }

  std::optional<long> integerField(const json& object, const char* key, long low, long high) {
    const json* value = field(object, key);
    if (!value) return std::nullopt;
    return integer(*value, std::string("\"") + key + "\"", low, high);
  }

  std::optional<std::string> textField(const json& object, const char* key) {
    const json* value = field(object, key);
    if (!value) return std::nullopt;
    if (!value->is_string()) return nothing(std::string("\"") + key + "\" is not text");
    return value->get<std::string>();
  }

  // CD-Text's "title" and "performer", each optional but text when given.
  bool names(const json& object, const std::string& what, std::string& title, std::string& performer) {
    if (!object.is_object()) return fail(what + " is not an object");
    for (const auto& [key, target] : {std::pair{"title", &title}, std::pair{"performer", &performer}}) {
      const auto found = object.find(key);
      if (found == object.end()) continue;
      if (!found->is_string()) return fail(what + " \"" + key + "\" is not text");
      *target = found->get<std::string>();
    }
    return true;
  }

  bool toc(const json& answer, DiscTableOfContents& toc) {
    const auto first = integerField(answer, "first", 1, 99);
    if (!first) return false;
    // With the first track as lower bound, trackCount() below is at least 1: tracks 3 to 3 are one
    // track, 3 to 2 are refused.
    const auto last = integerField(answer, "last", *first, 99);
    if (!last) return false;
    const auto leadOut = integerField(answer, "leadout", 1, kMaxFrames);
    if (!leadOut) return false;
    toc.firstTrack = static_cast<int>(*first);
    toc.lastTrack = static_cast<int>(*last);
    toc.leadOut = *leadOut;

    const json* offsets = field(answer, "offsets");
    const json* audio = field(answer, "audio");
    if (!offsets || !audio) return false;
    const auto count = static_cast<std::size_t>(toc.trackCount());
    if (!offsets->is_array() || offsets->size() != count) return fail("\"offsets\" is not one number per track");
    if (!audio->is_array() || audio->size() != count) return fail("\"audio\" is not one flag per track");
    // Below the lowest offset allowed, so that a first track at 0 passes; after it, an equal
    // offset is refused like a smaller one.
    long previous = -1;
    for (const json& offset : *offsets) {
      const auto frames = integer(offset, "an offset", 0, kMaxFrames);
      if (!frames) return false;
      if (*frames <= previous) return fail("the offsets do not rise");
      toc.offsets.push_back(previous = *frames);
    }
    // `previous` now holds the last track's offset: with offsets 150 and 20000, a lead-out of
    // 20000 is refused and 20001 passes.
    if (toc.leadOut <= previous) return fail("the lead-out is not after the last track");
    for (const json& flag : *audio) {
      if (!flag.is_boolean()) return fail("an \"audio\" flag is not true or false");
      toc.audio.push_back(flag.get<bool>());
    }
    return true;
  }

  bool cdText(const json& answer, const DiscTableOfContents& toc, DiscMetadata& text) {
    const json* cdText = field(answer, "cdtext");
    if (!cdText) return false;
    if (!cdText->is_object()) return fail("\"cdtext\" is not an object");
    if (const auto album = cdText->find("album"); album != cdText->end())
      if (!names(*album, "the CD-Text album", text.albumTitle, text.albumArtist)) return false;
    const auto tracks = cdText->find("tracks");
    if (tracks == cdText->end()) return true;
    if (!tracks->is_object()) return fail("the CD-Text \"tracks\" is not an object");
    for (const auto& [key, names] : tracks->items()) {
      int number = 0;
      // The whole key must be the number: "3x" stops before its end and "" gives an error status.
      // On a disc of tracks 1 to 12, "13" is refused too.
      const auto [end, status] = std::from_chars(key.data(), key.data() + key.size(), number);
      if (status != std::errc() || end != key.data() + key.size() || number < toc.firstTrack ||
          number > toc.lastTrack)
        return fail("CD-Text for \"" + key + "\", no track of the disc");
      TrackMetadata& track = text.tracks[number];
      // The loop's `names` hides the method of that name, hence `this->`.
      if (!this->names(names, "the CD-Text of track " + key, track.title, track.artist)) return false;
    }
    return true;
  }

  // The fields a newer grabber adds: each may be missing (an older grabber
  // leaves them empty) but is checked when given, since the AccurateRip
  // path names a file in the cache and a URL.
  bool extras(const json& answer, DiscFacts& facts) {
    return accurateRip(answer, facts) && ctdbToc(answer, facts) && discCodes(answer, facts) &&
           pregaps(answer, facts) && drive(answer, facts);
  }

  bool accurateRip(const json& answer, DiscFacts& facts) {
    const auto found = answer.find("accuraterip");
    if (found == answer.end()) return true;
    if (!found->is_object()) return fail("\"accuraterip\" is not an object");
    DiscFacts::AccurateRipIds ids;
    for (const auto& [key, target] : {std::pair{"id1", &ids.id1}, std::pair{"id2", &ids.id2},
                                      std::pair{"freedb", &ids.freedb}, std::pair{"path", &ids.path}}) {
      const auto text = textField(*found, key);
      if (!text) return false;
      *target = *text;
    }
    for (const std::string* id : {&ids.id1, &ids.id2, &ids.freedb})
      if (!isLowerHex(*id)) return fail("an AccurateRip ID is not eight hex digits");
    const auto tracks = integerField(*found, "tracks", 1, 99);
    if (!tracks) return false;
    ids.tracks = static_cast<int>(*tracks);
    if (ids.tracks != facts.toc.audioTrackCount()) return fail("the AccurateRip track count is not the disc's");
    if (ids.path != AccurateRipPath(ids)) return fail("the AccurateRip path is not the one of its IDs");
    facts.accurateRip = std::move(ids);
    return true;
  }

  bool ctdbToc(const json& answer, DiscFacts& facts) {
    const auto found = answer.find("ctdb");
    if (found == answer.end()) return true;
    if (!found->is_string()) return fail("\"ctdb\" is not text");
    const std::string toc = found->get<std::string>();
    // One start per track and the lead-out, a data track's marked "-".
    std::size_t fields = 0;
    std::string_view rest = toc;
    for (;;) {
      const std::size_t colon = rest.find(':');
      std::string_view field = rest.substr(0, colon);
      if (field.starts_with('-')) field.remove_prefix(1);
      if (field.empty() || field.size() > 7 ||
          !std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return fail("the CTDB table of contents is not of its form");
      ++fields;
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
    if (fields != static_cast<std::size_t>(facts.toc.trackCount()) + 1)
      return fail("the CTDB table of contents is not one start per track and the lead-out");
    facts.ctdbToc = toc;
    return true;
  }

  bool discCodes(const json& answer, DiscFacts& facts) {
    if (const auto mcn = answer.find("mcn"); mcn != answer.end()) {
      if (!mcn->is_string()) return fail("\"mcn\" is not text");
      const std::string code = mcn->get<std::string>();
      if (!code.empty() && !(code.size() == 13 && std::all_of(code.begin(), code.end(), isDigit)))
        return fail("the catalogue number is not thirteen digits");
      facts.mcn = code;
    }
    const auto isrc = answer.find("isrc");
    if (isrc == answer.end()) return true;
    if (!isrc->is_array() || isrc->size() != static_cast<std::size_t>(facts.toc.trackCount()))
      return fail("\"isrc\" is not one code per track");
    std::vector<std::string> codes;
    for (const json& code : *isrc) {
      if (!code.is_string()) return fail("an ISRC is not text");
      std::string text = code.get<std::string>();
      // CC-XXX-YY-NNNNN without the dashes: letters and digits only.
      if (!text.empty() && !(text.size() == 12 && std::all_of(text.begin(), text.end(), [](char c) {
                               return isDigit(c) || (c >= 'A' && c <= 'Z');
                             })))
        return fail("an ISRC is not twelve letters and digits");
      codes.push_back(std::move(text));
    }
    facts.isrc = std::move(codes);
    return true;
  }

  bool pregaps(const json& answer, DiscFacts& facts) {
    const auto found = answer.find("pregaps");
    if (found == answer.end()) return true;
    if (!found->is_array() || found->size() != static_cast<std::size_t>(facts.toc.trackCount()))
      return fail("\"pregaps\" is not one number per track");
    std::vector<long> gaps;
    for (const json& gap : *found) {
      const auto sectors = integer(gap, "a pregap", 0, kMaxFrames);
      if (!sectors) return false;
      gaps.push_back(*sectors);
    }
    facts.pregaps = std::move(gaps);
    return true;
  }

  bool drive(const json& answer, DiscFacts& facts) {
    const auto found = answer.find("drive");
    if (found == answer.end()) return true;
    if (!found->is_object()) return fail("\"drive\" is not an object");
    const auto vendor = textField(*found, "vendor");
    const auto model = vendor ? textField(*found, "model") : std::nullopt;
    if (!model) return false;
    const json* image = field(*found, "image");
    if (!image) return false;
    if (!image->is_boolean()) return fail("the drive's \"image\" is not true or false");
    facts.driveVendor = *vendor;
    facts.driveModel = *model;
    facts.driveIsImage = image->get<bool>();
    return true;
  }

  static bool isDigit(char c) { return c >= '0' && c <= '9'; }
  static bool isLowerHex(const std::string& id) {
    return id.size() == 8 && std::all_of(id.begin(), id.end(), [](char c) { return isDigit(c) || (c >= 'a' && c <= 'f'); });
  }
};

}  // namespace

std::string AccurateRipPath(const DiscFacts::AccurateRipIds& ids) {
  if (ids.id1.size() < 3) return {};
  const std::size_t last = ids.id1.size() - 1;
  char name[64];
  std::snprintf(name, sizeof name, "dBAR-%03d-", ids.tracks);
  return std::string{ids.id1[last], '/', ids.id1[last - 1], '/', ids.id1[last - 2], '/'} + name + ids.id1 + "-" +
         ids.id2 + "-" + ids.freedb + ".bin";
}

DiscFactsReading ReadDiscFacts(std::string_view text) {
  if (text.size() > kMaxAnswerBytes) return {std::nullopt, "the disc's IDs are too long to be leech's answer"};
  // Without exceptions: a parse error (or text that is no UTF-8) gives a
  // discarded value.
  const json answer = json::parse(text, nullptr, false);
  if (answer.is_discarded()) return {std::nullopt, "the disc's IDs are not JSON"};
  if (!answer.is_object()) return {std::nullopt, "the disc's IDs are not a JSON object"};

  Reader reader;
  DiscFacts facts;
  const auto freedb = reader.textField(answer, "freedb");
  const auto musicBrainz = freedb ? reader.textField(answer, "musicbrainz") : std::nullopt;
  if (freedb && !IsFreedbDiscId(*freedb)) reader.fail("the freedb disc ID is not eight hex digits");
  if (musicBrainz && !IsMusicBrainzDiscId(*musicBrainz)) reader.fail("the MusicBrainz disc ID is not of its form");
  if (reader.error.empty() && reader.toc(answer, facts.toc) && reader.cdText(answer, facts.toc, facts.cdText) &&
      reader.extras(answer, facts)) {
    facts.freedbDiscId = *freedb;
    facts.musicBrainzDiscId = *musicBrainz;
    return {std::move(facts), ""};
  }
  return {std::nullopt, "the disc's IDs: " + reader.error};
}

}  // namespace tonvik
