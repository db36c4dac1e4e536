// What the dialog's "..." buttons make of a chosen directory, and the
// warnings after choosing where the encoder and the grabber should be. A
// warning only warns: the path stays as chosen (the program may be added
// there later).
#pragma once

#include <string>
#include <vector>

namespace tonvik {

// The files that the chosen directories must hold: the encoder, the
// grabber and the grabber's manual.
inline constexpr const char* kEncoderProgram = "l3enc";
inline constexpr const char* kLeechProgram = "leech";
inline constexpr const char* kLeechHelpFile = "leech.inf";

// The directory as the settings keep it, ending in "/"; the root already
// does and gets no second one.
std::string DirectoryText(const std::string& chosen);

// The encoder program in the chosen directory.
std::string EncoderInDirectory(const std::string& chosen);

// The messages to show when the encoder path names no readable file.
std::vector<std::string> EncoderPathWarnings(const std::string& encoderPath);

// Both checks are made whatever the first one found: the grabber, then its
// manual that "Leech Help" opens.
std::vector<std::string> LeechPathWarnings(const std::string& leechPath);

// The grabber's manual in the grabber's directory.
std::string LeechManualPath(const std::string& leechPath);

}  // namespace tonvik
