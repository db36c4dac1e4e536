// The file choosers the settings dialog opens: a directory for each "..."
// button (its confirm button reads "Set") and a disc image to read as the
// CD drive. The window shows QFileDialogs; tests answer in their place.
#pragma once

#include <optional>
#include <string>

namespace tonvik {

class SettingsChoosers {
public:
  virtual ~SettingsChoosers() = default;
  // The chosen directory, or nothing when the user cancels.
  virtual std::optional<std::string> chooseDirectory(const std::string& title, const std::string& startIn) = 0;
  // A .cue, .toc or .nrg file, or nothing when the user cancels.
  virtual std::optional<std::string> chooseDiscImage(const std::string& startIn) = 0;
};

}  // namespace tonvik
