// Fuzzes the tonvik.ini reader: any bytes as the file's text, through the
// records' reader, through the line rules on their own, and as the file in
// the start directory. Settings read from any file, saved and read again
// must come back as saved, since that is what the next start of Tonvik sees
// after "Save".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/scratch_dir.h"
#include "settings/ini_lines.h"
#include "settings/settings_file.h"

namespace {

using namespace tonvik;

std::string readAndSave(const std::string& text) {
  TEncoderSet encoder;
  TEnvSet env;
  TLeechSet leech;
  TDiscSet disc;
  ReadIniText(text, encoder, env, leech, disc);
  return IniFileText(encoder, env, leech, disc);
}

// Every reading of a line, in turn, and the number rule on every line.
void readLineByLine(const std::string& text) {
  IniLineReader in(text);
  IniLineWriter out;
  for (int turn = 0; !in.atEnd(); ++turn) {
    switch (turn % 8) {
      case 0: out.textLine(in.textLine()); break;
      case 1: in.flagLine('Y'); break;
      case 2: in.wordLine("Abort"); break;
      case 3: in.encoderLine(1); break;
      case 4: in.numberLine<std::int16_t>(); break;
      case 5: in.numberLine<std::uint16_t>(); break;
      case 6: in.numberLine<std::int32_t>(); break;
      default: {
        // A number that reads must read the same from its decimal form.
        const std::string line = in.textLine();
        if (const auto value = ParseIniNumber(line)) {
          if (ParseIniNumber(std::to_string(*value)) != value) std::abort();
        }
      }
    }
  }
  // Lines as read never hold a line break, so they can always be stored.
  if (out.firstUnstorableLine() != 0) std::abort();
}

// The file in the start directory reads as its text does.
void readFromTheFile(const std::uint8_t* data, std::size_t size, const std::string& saved) {
  const std::string& startDir = tonvik::fuzz::ScratchDir();
  tonvik::fuzz::WriteScratchFile(IniFilePath(startDir), data, size);
  TEncoderSet encoder;
  TEnvSet env;
  TLeechSet leech;
  TDiscSet disc;
  if (!READINI(startDir, encoder, env, leech, disc) || IniFileText(encoder, env, leech, disc) != saved) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string saved = readAndSave(text);
  if (readAndSave(saved) != saved) std::abort();
  readLineByLine(text);
  readFromTheFile(data, size, saved);
  return 0;
}
