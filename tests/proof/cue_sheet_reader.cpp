// Reads a cue sheet with libcue, a parser that shares nothing with the
// writer under test, and prints what it understood: one line for the disc,
// then one per track. Texts are printed with "%", bytes below 0x20 and
// 0x7f as %XX, so that a name holding a newline still stays on its line.
//
//   disc tracks N title T performer P
//   track I file F start S index0 X pregap G isrc R title T performer P
//
// (-1 where libcue has no index 00, "-" for a missing text). Exit 1 when
// libcue refuses the sheet.
#include <libcue.h>

#include <cstdio>
#include <string>

namespace {

std::string escaped(const char* text) {
  if (!text) return "-";
  std::string out;
  for (const char* at = text; *at; ++at) {
    const auto byte = static_cast<unsigned char>(*at);
    if (byte < 0x20 || byte == 0x7f || byte == '%' || byte == ' ') {
      char code[4];
      std::snprintf(code, sizeof code, "%%%02X", byte);
      out += code;
    } else {
      out += *at;
    }
  }
  return out.empty() ? "%" : out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cue_sheet_reader FILE.cue\n");
    return 2;
  }
  FILE* file = std::fopen(argv[1], "r");
  if (!file) return 2;
  Cd* cd = cue_parse_file(file);
  std::fclose(file);
  if (!cd) return 1;
  const int tracks = cd_get_ntrack(cd);
  const Cdtext* disc = cd_get_cdtext(cd);
  std::printf("disc tracks %d title %s performer %s\n", tracks, escaped(cdtext_get(PTI_TITLE, disc)).c_str(),
              escaped(cdtext_get(PTI_PERFORMER, disc)).c_str());
  for (int i = 1; i <= tracks; ++i) {
    const Track* track = cd_get_track(cd, i);
    const Cdtext* text = track_get_cdtext(track);
    std::printf("track %d file %s start %ld index0 %ld pregap %ld isrc %s title %s performer %s\n", i,
                escaped(track_get_filename(track)).c_str(), track_get_start(track), track_get_index(track, 0),
                track_get_zero_pre(track), escaped(track_get_isrc(track)).c_str(),
                escaped(cdtext_get(PTI_TITLE, text)).c_str(), escaped(cdtext_get(PTI_PERFORMER, text)).c_str());
  }
  cd_delete(cd);
  return 0;
}
