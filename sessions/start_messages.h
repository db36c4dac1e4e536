// The texts shown when an outside program cannot be started. Each line
// break is LF followed by CR, as the texts always had it; the message box
// shows each pair as one break. The caller cuts them to 255 characters.
#pragma once

#include <string>

namespace tonvik {

std::string EncoderStartFailure(const std::string& params, int error);
std::string LeechStartFailure(const std::string& params, int error);
std::string StopFailure(int error);
// A report file the program's output cannot go to; error is an errno or
// kNotRegularFile.
std::string ReportFileFailure(const std::string& file, int error);

}  // namespace tonvik
