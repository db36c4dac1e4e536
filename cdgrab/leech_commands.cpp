#include "cdgrab/leech_commands.h"

#include "base/short_string.h"
#include "encoding/encoder_job.h"
#include "outside/leech_interface.h"
#include "outside/program_arguments.h"
#include "settings/chosen_paths.h"

namespace tonvik {
namespace {

std::string redirections(const LiveSettings& settings) {
  return " 1>" + settings.StartDir + kLeechOutFile + " 2>" + settings.StartDir + kLeechErrFile;
}

std::string program(const LiveSettings& settings) {
  return settings.LeechSet.LeechPath + kLeechProgram;
}

SessionCommand redirected(const LiveSettings& settings) {
  SessionCommand command;
  command.program = program(settings);
  command.stdoutFile = settings.StartDir + kLeechOutFile;
  command.stderrFile = settings.StartDir + kLeechErrFile;
  return command;
}

std::string trackSuffix(int track) {
  return (track < 10 ? "_0" : "_") + std::to_string(track);
}

// The toc request takes the last title, and so would a verb that matches neither constant.
std::string queryTitle(const std::string& verb) {
  if (verb == kLeechDriveRequest) return "Leech: Talking to CD-ROM Drive...";
  if (verb == kLeechDiscRequest) return "Leech: Talking to CD-ROM Drive about CD...";
  return "Scanning CD";
}

}  // namespace

LeechRequest BuildLeechQuery(const LiveSettings& settings, const std::string& verb) {
  LeechRequest request{redirected(settings), queryTitle(verb)};
  const std::string& drive = settings.LeechSet.CDDrive;
  request.command.args = LeechQueryArguments(drive, verb);
  // The quotes close before the redirections, so these stand outside the quoted command.
  request.command.text = "/C \"" + program(settings) + " " + drive + " " + verb + "\"" + redirections(settings);
  return request;
}

LeechRequest BuildLeechGrab(const LiveSettings& settings, const std::string& baseName, int track,
                            const std::vector<std::string>& tags, int readOffset) {
  LeechRequest request{redirected(settings), "Leech: Leeching track: " + std::to_string(track)};
  const TLeechSet& leech = settings.LeechSet;
  const std::string prefix = leech.TempPath + baseName;
  request.command.args = LeechGrabArguments(leech.CDDrive, track, prefix, leech.Switches);
  const std::string offset = readOffset == 0 ? "" : " --read-offset " + std::to_string(readOffset);
  if (readOffset != 0) {
    request.command.args.push_back("--read-offset");
    request.command.args.push_back(std::to_string(readOffset));
  }
  request.command.args.insert(request.command.args.end(), tags.begin(), tags.end());
  request.command.text = "/C \"" + program(settings) + " " + leech.CDDrive + " t " + std::to_string(track) + " " +
                         prefix + leech.Switches + offset + "\"" + redirections(settings);
  return request;
}

std::optional<std::string> BaseNameRefusal(const std::string& baseName) {
  // find_first_of looks for either character, not for the pair: "a.b" and "a/b" are both refused.
  // An empty name passes.
  if (baseName.find_first_of("./") == std::string::npos) return std::nullopt;
  return CutShortString("The base name " + baseName + " must not hold \".\" or \"/\"!");
}

std::string LeechedFileName(const LiveSettings& settings, const std::string& baseName, int track) {
  const TLeechSet& leech = settings.LeechSet;
  return leech.TempPath + baseName + trackSuffix(track) + (leech.RawOutput ? ".raw" : ".wav");
}

// Named the way the encoder names its output, so the overwrite warning is
// about the file that will really be written.
std::string EncodedFileName(const LiveSettings& settings, const std::string& baseName, int track) {
  return Mp3PathFor(LeechedFileName(settings, baseName, track), settings.EnvSet.OutPath);
}

}  // namespace tonvik
