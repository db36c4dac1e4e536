#include "settings/settings_model.h"

#include <cctype>

#include "settings/encoder_jobs.h"
#include "settings/ini_lines.h"

namespace tonvik {

void TEncoderSet::ReadFrom(IniLineReader& in) {
  EncoderPath = in.textLine();
}

void TEncoderSet::WriteTo(IniLineWriter& out) const {
  out.textLine(EncoderPath);
}

// Copies just the stored path; BitrateText and the switch strings in other keep their values.
void TEncoderSet::CopyTo(TEncoderSet& other) const {
  other.EncoderPath = EncoderPath;
}

void TEnvSet::ReadFrom(IniLineReader& in) {
  OutPath = in.textLine();
  FullScreen = in.flagLine('F');
  Background = in.flagLine('B');
  Beep = in.flagLine('Y');
  LowPriority = in.flagLine('L');
  Encoder = in.encoderLine(Encoder);
}

// F on the second line means full screen, but F on the third means not in the background, so a
// letter can be understood only by its line.
void TEnvSet::WriteTo(IniLineWriter& out) const {
  out.textLine(OutPath);
  out.textLine(FullScreen ? "F" : "W");
  out.textLine(Background ? "B" : "F");
  out.textLine(Beep ? "Y" : "N");
  out.textLine(LowPriority ? "L" : "H");
  out.numberLine(Encoder);
}

// Separate from ReadFrom because this line comes after the grabber's lines; the core count is
// passed in because the upper limit depends on the machine.
void TEnvSet::ReadJobsFrom(IniLineReader& in) {
  EncoderJobs = EncoderJobsFromLine(in.textLine(), AvailableCores());
}

void TEnvSet::WriteJobsTo(IniLineWriter& out) const {
  out.numberLine(EncoderJobs);
}

// EraseAfterEncoding and Encoder are left out, so other keeps its own. OutPathSlashed is copied as
// it stands, not derived again.
void TEnvSet::CopyTo(TEnvSet& other) const {
  other.EncoderJobs = EncoderJobs;
  other.OutPath = OutPath;
  other.OutPathSlashed = OutPathSlashed;
  other.FullScreen = FullScreen;
  other.Background = Background;
  other.Beep = Beep;
  other.LowPriority = LowPriority;
}

// Reading or assigning OutPath does not update the derived copy, so this has to run afterwards.
void TEnvSet::DeriveOutPathSlashed() {
  OutPathSlashed = SlashedPath(OutPath);
}

void TLeechSet::ReadFrom(IniLineReader& in) {
  LeechPath = in.textLine();
  TempPath = in.textLine();
  CDDrive = in.textLine();
  AbortOnJitter = in.wordLine("Abort");
  OverrideDetection = in.wordLine("Override");
  RawOutput = in.wordLine("raw");
  // Bare numbers from here on: swapping two of these reads would put one setting's value into
  // another.
  SpinUpDelay = in.numberLine<std::int16_t>();
  SectorBurst = in.numberLine<std::int16_t>();
  SectorRetry = in.numberLine<std::int16_t>();
  JitterSkew = in.numberLine<std::int16_t>();
  JitterMatch = in.numberLine<std::int16_t>();
  JitterRetry = in.numberLine<std::int16_t>();
  BufferSize = in.numberLine<std::int32_t>();
}

void TLeechSet::WriteTo(IniLineWriter& out) const {
  out.textLine(LeechPath);
  out.textLine(TempPath);
  out.textLine(CDDrive);
  out.textLine(AbortOnJitter ? "Abort" : "DontAbort");
  out.textLine(OverrideDetection ? "Override" : "DontOverride");
  out.textLine(RawOutput ? "raw" : "wav");
  out.numberLine(SpinUpDelay);
  out.numberLine(SectorBurst);
  out.numberLine(SectorRetry);
  out.numberLine(JitterSkew);
  out.numberLine(JitterMatch);
  out.numberLine(JitterRetry);
  out.numberLine(BufferSize);
}

// CurrentTrack, LeechSession and Switches in other stay as they are; its switch text matches the
// new values only after BuildSwitches.
void TLeechSet::CopyTo(TLeechSet& other) const {
  other.LeechPath = LeechPath;
  other.TempPath = TempPath;
  other.CDDrive = CDDrive;
  other.AbortOnJitter = AbortOnJitter;
  other.OverrideDetection = OverrideDetection;
  other.RawOutput = RawOutput;
  other.SpinUpDelay = SpinUpDelay;
  other.SectorBurst = SectorBurst;
  other.SectorRetry = SectorRetry;
  other.JitterSkew = JitterSkew;
  other.JitterMatch = JitterMatch;
  other.JitterRetry = JitterRetry;
  other.BufferSize = BufferSize;
}

// Starts from empty, so repeated calls do not pile up. Each switch brings its own leading blank;
// the start-up defaults give " -a -d1 -b27 -r5 -s5 -m3 -j9 -w64".
void TLeechSet::BuildSwitches() {
  Switches.clear();
  if (RawOutput) Switches += " -Fraw";
  if (AbortOnJitter) Switches += " -a";
  if (OverrideDetection) Switches += " -o";
  Switches += " -d" + std::to_string(SpinUpDelay);
  Switches += " -b" + std::to_string(SectorBurst);
  Switches += " -r" + std::to_string(SectorRetry);
  Switches += " -s" + std::to_string(JitterSkew);
  Switches += " -m" + std::to_string(JitterMatch);
  Switches += " -j" + std::to_string(JitterRetry);
  Switches += " -w" + std::to_string(BufferSize);
}

namespace {

// Line 22, as the grabber's flags are written: a word each way.
constexpr const char* kOnline = "Online";
constexpr const char* kOffline = "Offline";

// A server line that is not a server (empty, missing, typed over by hand)
// reads as the default: with it the lookups still work.
std::string serverLine(IniLineReader& in, const char* fallback) {
  // The line is used up even when it is refused, which keeps the following fields on their own
  // lines.
  std::string line = in.textLine();
  return IsServerUrl(line) ? line : fallback;
}

}  // namespace

void TDiscSet::ReadFrom(IniLineReader& in) {
  // Only the word for "off" turns the lookups off: a file from before
  // these lines, or a line made unreadable, keeps the default.
  LookUpOnline = !in.wordLine(kOffline);
  MusicBrainzServer = serverLine(in, kDefaultMusicBrainzServer);
  GnuDbServer = serverLine(in, kDefaultGnuDbServer);
  CoverArtServer = serverLine(in, kDefaultCoverArtServer);
  Contact = in.textLine();
  NamePattern = in.textLine();
  AccurateRipServer = serverLine(in, kDefaultAccurateRipServer);
  CtdbServer = serverLine(in, kDefaultCtdbServer);
}

void TDiscSet::WriteTo(IniLineWriter& out) const {
  out.textLine(LookUpOnline ? kOnline : kOffline);
  out.textLine(MusicBrainzServer);
  out.textLine(GnuDbServer);
  out.textLine(CoverArtServer);
  out.textLine(Contact);
  out.textLine(NamePattern);
  out.textLine(AccurateRipServer);
  out.textLine(CtdbServer);
}

bool IsServerUrl(std::string_view text) {
  const auto startsWith = [&](std::string_view scheme) {
    if (text.size() < scheme.size()) return false;
    // Only the text is lowered, so the scheme passed in must be lower case. The cast matters
    // because tolower is undefined for negative char values.
    for (std::size_t i = 0; i < scheme.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(text[i])) != scheme[i]) return false;
    return true;
  };
  std::size_t hostStart = 0;
  if (startsWith("https://"))
    hostStart = 8;
  else if (startsWith("http://"))
    hostStart = 7;
  else
    return false;
  // A blank or a control character would break the request line, and
  // "https:///path" names no host.
  for (const char c : text)
    if (static_cast<unsigned char>(c) <= ' ' || c == '\x7f') return false;
  return hostStart < text.size() && text[hostStart] != '/' && text[hostStart] != '?' && text[hostStart] != '#';
}

std::string SlashedPath(const std::string& outPath) {
  return outPath;
}

}  // namespace tonvik
