#include "proof/drive_identity.h"

#include <optional>

#include "base/utf8_text.h"
#include "sessions/program_output.h"

namespace tonvik {
namespace {

constexpr std::string_view kNotReported = "(not reported)";

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The value of the first line "NAME: value", or nothing.
std::optional<std::string_view> field(std::string_view text, std::string_view name) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.size() > name.size() && line.substr(0, name.size()) == name && line[name.size()] == ':')
      return trimmed(line.substr(name.size() + 1));
  }
  return std::nullopt;
}

std::string nameField(std::string_view description, std::string_view name) {
  const auto value = field(description, name);
  if (!value || *value == kNotReported) return {};
  // The grabber prints the drive's own bytes made printable; a stray tab
  // or line break would still break the offsets file's lines.
  std::string text = WellFormedUtf8(*value);
  for (char& c : text)
    if (static_cast<unsigned char>(c) < ' ' || c == '\x7f') c = ' ';
  return std::string(trimmed(text));
}

}  // namespace

DriveIdentity ReadDriveIdentity(std::string_view description) {
  DriveIdentity identity;
  const auto kind = field(description, "Kind");
  if (!kind) {
    identity.error = "the grabber's drive description cannot be read";
    return identity;
  }
  if (kind->starts_with("disc image")) {
    identity.image = true;
    return identity;
  }
  identity.vendor = nameField(description, "Vendor");
  identity.model = nameField(description, "Model");
  if (identity.vendor.empty() && identity.model.empty())
    identity.error = "the drive reports neither its vendor nor its model";
  return identity;
}

DriveIdentity IdentifyDrive(const std::string& leechProgram, const std::string& drive,
                            const std::atomic<bool>& stopped, std::chrono::milliseconds deadline) {
  ProgramOutputLimits limits;
  limits.deadline = deadline;
  limits.maxBytes = 64 * 1024;
  limits.cancel = &stopped;
  const ProgramOutput answer = RunForOutput(leechProgram, {drive, "I"}, limits);
  DriveIdentity identity;
  if (!answer.ran)
    identity.error = answer.error;
  else if (answer.signal != 0)
    identity.error = "the grabber ended by signal " + std::to_string(answer.signal);
  else if (answer.exitCode != 0)
    identity.error = "the grabber cannot open the drive (exit code " + std::to_string(answer.exitCode) + ")";
  else
    identity = ReadDriveIdentity(answer.output);
  return identity;
}

}  // namespace tonvik
