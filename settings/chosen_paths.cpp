/*
 * Turns a directory chosen in the dialog into the paths to store, and tests by opening them
 * whether the expected files are there. The grabber's functions append file names directly, so
 * leechPath must already end in "/", as DirectoryText leaves it.
 */
#include "settings/chosen_paths.h"

#include "base/text_file.h"

namespace tonvik {

std::string DirectoryText(const std::string& chosen) {
  // "/opt" becomes "/opt/"; an empty choice becomes "/", the root.
  if (chosen.ends_with('/')) return chosen;
  return chosen + "/";
}

std::string EncoderInDirectory(const std::string& chosen) { return DirectoryText(chosen) + kEncoderProgram; }

std::vector<std::string> EncoderPathWarnings(const std::string& encoderPath) {
  if (FileOpensForReading(encoderPath)) return {};
  return {"L3enc.exe cannot be found in selected directory!!"};
}

std::vector<std::string> LeechPathWarnings(const std::string& leechPath) {
  std::vector<std::string> warnings;
  if (!FileOpensForReading(leechPath + kLeechProgram)) warnings.push_back("Leech.exe not found in selected directory!!");
  if (!FileOpensForReading(LeechManualPath(leechPath)))
    warnings.push_back("Leech.inf not found in selected directory!!");
  return warnings;
}

std::string LeechManualPath(const std::string& leechPath) { return leechPath + kLeechHelpFile; }

}  // namespace tonvik
