// The settings records that every window and loop reads and writes in
// place: encoder program and switches, how the encoder runs, the grabber's
// settings with its run state, how discs are looked up and named, and the
// bit rate with the running encoder.
// Plain data on the UI thread; only the encoder start touches it elsewhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tonvik {

class IniLineReader;
class IniLineWriter;

class TEncoderSet {
public:
  std::string BitrateText;
  std::string ModeSwitch;
  std::string CrcSwitch;
  std::string SwapSwitch;
  std::string WavSwitch;
  std::string EncoderPath;

  void ReadFrom(IniLineReader& in);
  void WriteTo(IniLineWriter& out) const;
  void CopyTo(TEncoderSet& other) const;
};

class TEnvSet {
public:
  bool EraseAfterEncoding = false;
  bool LowPriority = false;
  bool Beep = false;
  bool FullScreen = false;
  bool Background = false;
  std::string OutPath;
  std::string OutPathSlashed;
  std::uint8_t Encoder = 0;
  // Encoder jobs at once, 1 .. AvailableCores(); line 21 of the file.
  int EncoderJobs = 1;

  void ReadFrom(IniLineReader& in);
  void WriteTo(IniLineWriter& out) const;
  // Line 21, after the grabber's lines.
  void ReadJobsFrom(IniLineReader& in);
  void WriteJobsTo(IniLineWriter& out) const;
  void CopyTo(TEnvSet& other) const;
  void DeriveOutPathSlashed();
};

class TLeechSet {
public:
  std::string CDDrive;
  std::string TempPath;
  std::string LeechPath;
  bool RawOutput = false;
  bool AbortOnJitter = false;
  bool OverrideDetection = false;
  std::int16_t CurrentTrack = 0;
  std::int16_t SpinUpDelay = 0;
  std::int16_t SectorBurst = 0;
  std::int16_t SectorRetry = 0;
  std::int16_t JitterSkew = 0;
  std::int16_t JitterMatch = 0;
  std::int16_t JitterRetry = 0;
  std::int32_t BufferSize = 0;
  std::uint16_t LeechSession = 0;
  std::string Switches;

  void ReadFrom(IniLineReader& in);
  void WriteTo(IniLineWriter& out) const;
  void CopyTo(TLeechSet& other) const;
  void BuildSwitches();
};

// How a scanned disc is named: whether to ask the services at all, where
// they are, who asks (for the User-Agent they want), and the pattern that
// names the MP3s, and the databases that prove a rip. Lines 22 to 29 of
// the file, after the encoder jobs; a shorter file reads as these defaults.
class TDiscSet {
public:
  static constexpr const char* kDefaultMusicBrainzServer = "https://musicbrainz.org";
  static constexpr const char* kDefaultGnuDbServer = "https://gnudb.gnudb.org";
  static constexpr const char* kDefaultCoverArtServer = "https://coverartarchive.org";
  // AccurateRip serves over plain HTTP only.
  static constexpr const char* kDefaultAccurateRipServer = "http://www.accuraterip.com";
  static constexpr const char* kDefaultCtdbServer = "http://db.cuetools.net";

  bool LookUpOnline = true;
  std::string MusicBrainzServer = kDefaultMusicBrainzServer;
  std::string GnuDbServer = kDefaultGnuDbServer;
  std::string CoverArtServer = kDefaultCoverArtServer;
  // An e-mail or web address; empty: the project's own.
  std::string Contact;
  // Empty: the base name and the track number, as before; else a pattern
  // such as "%artist% - %album%/%track% %title%".
  std::string NamePattern;
  // Lines 28 and 29: where a grabbed track's checksums are looked up.
  std::string AccurateRipServer = kDefaultAccurateRipServer;
  std::string CtdbServer = kDefaultCtdbServer;

  void ReadFrom(IniLineReader& in);
  void WriteTo(IniLineWriter& out) const;
  void CopyTo(TDiscSet& other) const { other = *this; }
};

// The fields a "Name files by" pattern may hold, each written between two
// "%" ("%artist% - %album%/%track% %title%"); the dialog lists them.
inline constexpr const char* kNamePatternFields[] = {"artist", "album", "albumartist", "track",
                                                     "title",  "disc",  "year",        "genre"};

// A server setting: "http://" or "https://" (any case), a host, and no
// blanks or control characters anywhere.
bool IsServerUrl(std::string_view text);

class TRunParam {
public:
  std::int32_t Bitrate = 0;
  std::uint16_t EncoderSession = 0;
};

// The encoder's command line wants the output directory with forward
// slashes. On Linux "/" already is the separator and a backslash is an
// ordinary file-name character, so rewriting it would name another file.
std::string SlashedPath(const std::string& outPath);

}  // namespace tonvik
