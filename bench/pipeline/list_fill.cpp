/*
 * Times a loop of menu-style additions to a fresh list, with refusals gathered in a message
 * keeper. The clock covers that loop alone.
 */
#include "bench/pipeline/list_fill.h"

#include <cstdio>
#include <vector>

#include "bench/pipeline/encoder_spans.h"
#include "bench/pipeline/quiet_parts.h"
#include "encoding/encoding_list.h"
#include "encoding/list_editing.h"

namespace tonvik::bench {

ListFillResult TimeAddingFiles(int count, const std::string& dir, const std::string& outDir) {
  // The names are made before the clock starts: only the adding is timed.
  std::vector<std::string> paths;
  for (int n = 1; n <= count; ++n) {
    char name[48];
    std::snprintf(name, sizeof name, "Song number %05d.wav", n);
    // Joined as it stands, so `dir` must already end in "/".
    paths.push_back(dir + name);
  }
  EncodingList list;
  KeptMessages messages;
  const Clock::time_point start = Clock::now();
  // Entries pile up as the loop goes, so later additions have more of them to be checked against.
  for (const std::string& path : paths) MenuItem1OnClick(list, path, outDir, messages);
  ListFillResult result;
  result.ms = MsBetween(start, Clock::now());
  result.entries = list.count();
  result.messages = messages.texts.size();
  return result;
}

}  // namespace tonvik::bench
