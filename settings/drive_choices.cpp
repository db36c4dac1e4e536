/*
 * Keeps the found drives in their order and puts an unlisted current one last, comparing the texts
 * exactly.
 */
#include "settings/drive_choices.h"

#include <algorithm>

namespace tonvik {

std::vector<std::string> DriveChoices(const std::vector<std::string>& found, const std::string& current) {
  std::vector<std::string> choices = found;
  if (!current.empty() && std::find(choices.begin(), choices.end(), current) == choices.end())
    choices.push_back(current);
  return choices;
}

}  // namespace tonvik
