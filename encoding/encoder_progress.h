// How far the encoder has got with a job, as its progress line last said:
// l3enc redraws "\r 42%  0:04.2 of 0:10.0  37.5x" on its standard output a
// few times a second, and a copy of that goes to the job's progress file.
// Read by the main window's progress row a few times a second; UI thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tonvik {

// The percentage of the last complete "NN%" redraw in the text; nothing
// when none is there.
std::optional<int> LastEncoderPercent(std::string_view text);

// The same from the end of the file; nothing when it is missing, empty,
// not a regular file or holds no percentage.
std::optional<int> ReadEncoderPercent(const std::string& progressPath);

}  // namespace tonvik
