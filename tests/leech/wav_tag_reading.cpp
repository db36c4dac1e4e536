/*
 * Reads a WAV's tags through separate readers and hands them back as plain strings and maps, so a
 * test can compare them without touching a library's types. The two in-process readers answer with
 * an empty result when the file does not open. The Python one runs a script in a child process,
 * collects its JSON through a pipe and returns nothing, with a reason, when that cannot be done.
 * The readers share no state.
 */
#include "wav_tag_reading.h"

#include <nlohmann/json.hpp>
#include <sndfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/textidentificationframe.h>
#include <taglib/uniquefileidentifierframe.h>
#include <taglib/wavfile.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace leechtest {

std::map<std::string, std::string> infoTags(const std::string& path) {
  std::map<std::string, std::string> tags;
  // libsndfile wants the format field zero when a file is opened for reading.
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return tags;
  const std::pair<int, const char*> kinds[] = {{SF_STR_TITLE, "title"}, {SF_STR_ARTIST, "artist"},
                                               {SF_STR_ALBUM, "album"}, {SF_STR_TRACKNUMBER, "tracknumber"},
                                               {SF_STR_DATE, "date"},   {SF_STR_GENRE, "genre"}};
  // The text belongs to the open handle, so it is copied into the map before sf_close.
  for (const auto& [kind, name] : kinds)
    if (const char* value = sf_get_string(file, kind)) tags[name] = value;
  sf_close(file);
  return tags;
}

Id3Tags id3Tags(const std::string& path) {
  Id3Tags result;
  TagLib::RIFF::WAV::File wav(path.c_str(), false);
  if (!wav.isValid()) return result;
  // Read before the ID3 check, so infoTitle is filled even when present stays false.
  if (wav.hasInfoTag()) result.infoTitle = wav.InfoTag()->title().to8Bit(true);
  if (!wav.hasID3v2Tag()) return result;
  TagLib::ID3v2::Tag* tag = wav.ID3v2Tag();
  result.present = true;
  result.majorVersion = static_cast<int>(tag->header()->majorVersion());
  for (TagLib::ID3v2::Frame* frame : tag->frameList()) {
    const std::string id(frame->frameID().data(), frame->frameID().size());
    // The user frame must be tried first: it derives from TextIdentificationFrame, so the next
    // branch would take it too and file it under "TXXX". Its field list starts with the
    // description, and the text follows as fields[1].
    if (auto* user = dynamic_cast<TagLib::ID3v2::UserTextIdentificationFrame*>(frame)) {
      const TagLib::StringList fields = user->fieldList();
      result.user[user->description().to8Bit(true)] = fields.size() > 1 ? fields[1].to8Bit(true) : "";
      result.allUtf8 &= user->textEncoding() == TagLib::String::UTF8;
    } else if (auto* text = dynamic_cast<TagLib::ID3v2::TextIdentificationFrame*>(frame)) {
      result.text[id] = text->toString().to8Bit(true);
      result.allUtf8 &= text->textEncoding() == TagLib::String::UTF8;
    } else if (auto* ufid = dynamic_cast<TagLib::ID3v2::UniqueFileIdentifierFrame*>(frame)) {
      const TagLib::ByteVector bytes = ufid->identifier();
      result.ufid[ufid->owner().to8Bit(true)] = std::string(bytes.data(), bytes.size());
    }
  }
  return result;
}

namespace {

// Debian's python3, not one of pyenv or a venv that PATH finds first: only
// it has python3-mutagen.
constexpr const char* kPython = "/usr/bin/python3";

// A missing module still exits with 0 and says so in JSON, which lets the parent tell it from a
// script that failed. Every value is printed as a string, as the parent's map needs.
constexpr const char* kScript = R"(
import json, sys
try:
    import mutagen.wave
except ImportError:
    print(json.dumps({"missing": "python3-mutagen"})); sys.exit(0)
tags = mutagen.wave.WAVE(sys.argv[1]).tags
out = {"version": ".".join(map(str, tags.version)) if tags else ""}
for key, frame in (tags.items() if tags else []):
    out[key] = frame.data.decode("ascii") if key.startswith("UFID:") else str(frame.text[0])
print(json.dumps(out))
)";

}  // namespace

std::optional<std::map<std::string, std::string>> mutagenTags(const std::string& path,
                                                              std::string& why) {
  if (::access(kPython, X_OK) != 0) {
    why = std::string(kPython) + " is not here";
    return std::nullopt;
  }
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) {
    why = "no pipe";
    return std::nullopt;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    why = "no fork";
    return std::nullopt;
  }
  if (pid == 0) {
    ::dup2(pipeFds[1], 1);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    ::execl(kPython, kPython, "-B", "-c", kScript, path.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  // Reading to the end comes before waitpid, since a child blocked on a full pipe would not exit.
  // The end is seen because the parent has closed its own write end.
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    why = "python3 failed: " + out;
    return std::nullopt;
  }
  const nlohmann::json json = nlohmann::json::parse(out);
  if (json.contains("missing")) {
    why = json.at("missing").get<std::string>() + " is not installed";
    return std::nullopt;
  }
  return json.get<std::map<std::string, std::string>>();
}

}  // namespace leechtest
