// Reading a grabbed WAV's tags back as the tests check them: LIST/INFO
// through libsndfile, the "ID3 " chunk through TagLib's RIFF::WAV::File and,
// as a reader with no code in common, through Python's mutagen.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace leechtest {

// libsndfile's strings: title, artist, album, tracknumber, date, genre;
// absent ones left out.
std::map<std::string, std::string> infoTags(const std::string& path);

struct Id3Tags {
  bool present = false;
  int majorVersion = 0;
  bool allUtf8 = true;                       // every text frame's encoding
  std::map<std::string, std::string> text;   // frame ID -> text (not TXXX)
  std::map<std::string, std::string> user;   // TXXX description -> text
  std::map<std::string, std::string> ufid;   // owner -> identifier bytes
  std::string infoTitle;                     // TagLib's reading of LIST/INFO
};
Id3Tags id3Tags(const std::string& path);

// mutagen's frames by its keys ("TIT2", "TXXX:MusicBrainz Album Id",
// "UFID:http://musicbrainz.org") and "version"; nothing, with why set,
// when Debian's python3 with mutagen is not here.
std::optional<std::map<std::string, std::string>> mutagenTags(const std::string& path,
                                                              std::string& why);

}  // namespace leechtest
