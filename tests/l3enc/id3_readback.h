// The ID3v2 tag of an MP3 as mutagen reads it (read_id3.py, run with
// Debian's python3), so that l3enc's TagLib tags are checked by another
// library than the one that wrote them; and where the audio starts after
// the tag, to find the LAME info frame there.
#pragma once

#include <string>
#include <vector>

namespace tonvik::test {

struct Id3Frame {
  std::string id;     // "TIT2", "TXXX", "UFID", "APIC", ...
  int encoding = -1;  // of the text: 0 Latin-1, 1 UTF-16, 2 UTF-16BE, 3 UTF-8
  std::string desc;   // of TXXX, COMM and APIC
  std::vector<std::string> text;
  std::string owner;  // of UFID
  std::string data;   // of UFID and APIC, as raw bytes
  std::string mime;   // of APIC
  int type = -1;      // of APIC: 3 is the front cover
};

struct Id3Readback {
  bool read = false;  // the reader ran and answered
  bool hasTag = false;
  int major = 0;  // 3 for ID3v2.3, 4 for ID3v2.4
  std::vector<Id3Frame> frames;

  // The frame with this id (and description, for TXXX and COMM), or null.
  const Id3Frame* find(const std::string& id, const std::string& desc = "") const;
  // Its first text, "" when there is no such frame.
  std::string text(const std::string& id, const std::string& desc = "") const;
  int count(const std::string& id) const;
};

// dir is a scratch directory for the reader's answer.
Id3Readback readId3(const std::string& mp3, const std::string& dir);

// Whether the first audio frame right after the ID3v2 tag (at the file's
// start when it has none) is the LAME info frame.
bool infoFrameAfterTag(const std::string& mp3);

}  // namespace tonvik::test
