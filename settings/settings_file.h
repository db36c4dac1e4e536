// tonvik.ini in the start directory: 29 lines, no keys. Line 1 belongs to
// the encoder record, lines 2 to 7 to the environment record, lines 8 to 20
// to the grabber record, line 21 (encoder jobs at once) to the environment
// record again, lines 22 to 29 to the disc record. A file of 20 lines reads
// as one job at a time, one of 21 with the disc record's defaults. Read
// once at start-up; written by the settings dialog's "Save", from its
// working copies. UI thread only.
#pragma once

#include <string>

#include "settings/settings_model.h"

namespace tonvik {

inline constexpr const char* kIniFileName = "tonvik.ini";

std::string IniFilePath(const std::string& startDir);

// The file's text for these four records, CR LF after every line.
std::string IniFileText(const TEncoderSet& encoder, const TEnvSet& env, const TLeechSet& leech,
                        const TDiscSet& disc);

// Reads the file's text into the records; a short text reads its missing
// lines as empty (the disc record's as its defaults). OutPathSlashed
// follows the OutPath just read.
void ReadIniText(const std::string& text, TEncoderSet& encoder, TEnvSet& env, TLeechSet& leech, TDiscSet& disc);

// Loads the file into the given records: false, and nothing shown, when
// the file cannot be opened or read or is not a regular file (a named
// pipe there must not hang start-up). A short file still succeeds.
bool READINI(const std::string& startDir, TEncoderSet& encoder, TEnvSet& env, TLeechSet& leech, TDiscSet& disc);

struct IniWriteResult {
  bool ok = true;
  std::string error;  // names the file and the reason when !ok
};

// Writes the records to the file (see SaveFile): through a symbolic link
// to its target, all at once wherever the directory allows it, and never
// into anything but a regular file. The error says what went wrong.
IniWriteResult WRITEINI(const std::string& startDir, const TEncoderSet& encoder, const TEnvSet& env,
                        const TLeechSet& leech, const TDiscSet& disc);

}  // namespace tonvik
