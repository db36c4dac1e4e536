// The texts shown when an outside program cannot be started. Each line
// break is LF followed by CR, as the texts always had it; the message box
// shows each pair as one break. The caller cuts them to 255 characters.
#pragma once

#include <string>

namespace tonvik {

std::string EncoderStartFailure(const std::string& params, int error);
std::string LeechStartFailure(const std::string& params, int error);
std::string StopFailure(int error);

}  // namespace tonvik
