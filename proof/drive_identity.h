// The drive's name as the grabber reports it (`leech DRIVE I`), which the
// drives' read offsets are kept under, as AccurateRip's list of drives
// names them. A worker thread runs the grabber; the reading is pure.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <string_view>

#include "settings/drive_offset_tools.h"

namespace tonvik {

// The "Kind:", "Vendor:" and "Model:" lines of the description, each name
// trimmed. A drive that names itself by neither, or a description that
// cannot be read, is an error.
DriveIdentity ReadDriveIdentity(std::string_view description);

// Runs `leech DRIVE I` to its end (or the deadline, or `stopped`).
DriveIdentity IdentifyDrive(const std::string& leechProgram, const std::string& drive,
                            const std::atomic<bool>& stopped,
                            std::chrono::milliseconds deadline = std::chrono::seconds(30));

}  // namespace tonvik
