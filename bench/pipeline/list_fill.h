// How long "Add File On List" takes for a big batch: COUNT distinct paths
// handed one by one to the list-editing call the menu uses, onto an empty
// encoding list, each checked against every entry already there as the
// menu checks them. The list box's redrawing is not part of it.
#pragma once

#include <string>

namespace tonvik::bench {

struct ListFillResult {
  double ms = 0;
  std::size_t entries = 0;   // on the list afterwards: COUNT when none was refused
  std::size_t messages = 0;  // boxes shown: 0 when none was refused
};

// The paths name files in `dir` that need not exist, their MP3s in `outDir`.
ListFillResult TimeAddingFiles(int count, const std::string& dir, const std::string& outDir);

}  // namespace tonvik::bench
