#include "outside/encoder_interface.h"

namespace tonvik {
namespace {

// "stderr.tmp" for slot 0, "stderr2.tmp" for slot 1, ...
std::string slotFileName(const char* stem, int slot) {
  return std::string(stem) + (slot == 0 ? "" : std::to_string(slot + 1)) + ".tmp";
}

}  // namespace

std::string EncoderReportFileName(int slot) {
  return slotFileName("stderr", slot);
}

std::string EncoderProgressFileName(int slot) {
  return slotFileName("stdout", slot);
}

}  // namespace tonvik
