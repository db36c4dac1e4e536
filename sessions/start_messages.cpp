/*
 * Builds the message texts from an error code and the caller's text; showing them is left to the
 * caller. Both start failures take the same path: knownCause words two codes, and its empty result
 * sends any other code to otherFailure, whose layout is the same for both programs.
 */
#include "sessions/start_messages.h"

#include <cerrno>
#include <system_error>

#include "sessions/report_files.h"

namespace tonvik {
namespace {

// A plain pointer, so it is wrapped in std::string where it follows a literal: two char pointers
// cannot be added.
constexpr const char* kBreak = "\n\r";

// A missing file and a missing directory have texts of their own; every
// other failure shows just its code.
std::string knownCause(int error) {
  if (error == ENOENT) return "Error code: " + std::to_string(error) + " - File Not Found";
  if (error == ENOTDIR) return "Error code: " + std::to_string(error) + " - Path Not Found";
  return {};
}

std::string otherFailure(const std::string& params, int error) {
  return "!! Error !!" + std::string(kBreak) + params + kBreak + "Error Code: " + std::to_string(error);
}

}  // namespace

std::string EncoderStartFailure(const std::string& params, int error) {
  const std::string cause = knownCause(error);
  // EACCES, 13 on Linux, leaves here and ends in "Error Code: 13".
  if (cause.empty()) return otherFailure(params, error);
  return "Error" + std::string(kBreak) + params + kBreak + "Can not execute encoder!" + kBreak + cause;
}

std::string LeechStartFailure(const std::string& params, int error) {
  const std::string cause = knownCause(error);
  if (cause.empty()) return otherFailure(params, error);
  return "Error !!  Cannot execute Leech!" + std::string(kBreak) + params + kBreak + cause;
}

std::string StopFailure(int error) {
  return "Cannot stop it! Error: " + std::to_string(error);
}

std::string ReportFileFailure(const std::string& file, int error) {
  // kNotRegularFile is tested first because only errno values have a text in the generic category.
  const std::string reason =
      error == kNotRegularFile ? "Not a regular file" : std::error_code(error, std::generic_category()).message();
  return "Cannot write report file " + file + ": " + reason;
}

}  // namespace tonvik
