// The encoder's command for one encoding-list entry: the argument list
// that runs, and its text form ("/C l3enc IN OUT -br 128000 2>.../stderr.tmp")
// that the failure report shows.
#pragma once

#include <string>

#include "encoding/entry_output.h"
#include "sessions/session_command.h"
#include "settings/settings_model.h"

namespace tonvik {

struct EncoderJob {
  SessionCommand command;  // command.text is the command line
  std::string title;       // "Compressing file: NAME.EXT"
  std::string switches;
  std::string outputPath;
  std::string reportPath;    // the encoder's standard error
  std::string progressPath;  // a copy of its standard output
};

// The output is the entry's own MP3 path, or OutPathSlashed + the entry's
// name up to its first dot + ".mp3"; a cover picture adds "--picture FILE"
// after the switches. The encoder's standard error goes to StartDir +
// "stderr.tmp" (for the job in `slot` of several at once, that slot's
// report file), a copy of its standard output to the slot's progress file.
EncoderJob BuildEncoderJob(const std::string& entry, TEncoderSet& encoder, const TEnvSet& env,
                           const TRunParam& run, const std::string& startDir, int slot = 0,
                           const EntryOutput& output = {});

}  // namespace tonvik
