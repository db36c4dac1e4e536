#include "settings/settings_file.h"

#include "base/text_file.h"
#include "settings/file_saving.h"
#include "settings/ini_lines.h"

namespace tonvik {

std::string IniFilePath(const std::string& startDir) {
  return startDir + kIniFileName;
}

namespace {

IniLineWriter recordLines(const TEncoderSet& encoder, const TEnvSet& env, const TLeechSet& leech,
                          const TDiscSet& disc) {
  IniLineWriter out;
  encoder.WriteTo(out);
  env.WriteTo(out);
  leech.WriteTo(out);
  env.WriteJobsTo(out);
  disc.WriteTo(out);
  return out;
}

}  // namespace

std::string IniFileText(const TEncoderSet& encoder, const TEnvSet& env, const TLeechSet& leech,
                        const TDiscSet& disc) {
  return recordLines(encoder, env, leech, disc).text();
}

void ReadIniText(const std::string& text, TEncoderSet& encoder, TEnvSet& env, TLeechSet& leech, TDiscSet& disc) {
  IniLineReader in(text);
  encoder.ReadFrom(in);
  env.ReadFrom(in);
  env.DeriveOutPathSlashed();
  leech.ReadFrom(in);
  env.ReadJobsFrom(in);
  disc.ReadFrom(in);
}

bool READINI(const std::string& startDir, TEncoderSet& encoder, TEnvSet& env, TLeechSet& leech, TDiscSet& disc) {
  // Only the head is read: 29 lines of paths fit in it many times over, and
  // a huge file or a link to /dev/zero cannot fill memory.
  const auto text = ReadFileHead(IniFilePath(startDir), kSmallFileReadLimit);
  if (!text) return false;
  ReadIniText(*text, encoder, env, leech, disc);
  return true;
}

IniWriteResult WRITEINI(const std::string& startDir, const TEncoderSet& encoder, const TEnvSet& env,
                        const TLeechSet& leech, const TDiscSet& disc) {
  const std::string path = IniFilePath(startDir);
  const IniLineWriter out = recordLines(encoder, env, leech, disc);
  // A line break inside a value would shift every later line on the next
  // start and scramble the settings, so such a value is refused outright.
  if (const int line = out.firstUnstorableLine(); line != 0)
    return {false, "Cannot write " + path + ": the value for line " + std::to_string(line) +
                       " holds a line break"};
  if (const auto error = SaveFile(path, out.text())) return {false, *error};
  return {};
}

}  // namespace tonvik
