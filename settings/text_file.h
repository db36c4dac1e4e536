// Whole-file reads and all-or-nothing writes for the small files Tonvik
// keeps itself. Errors come back as text naming the file and the system's
// reason, ready for a message box.
#pragma once

#include <optional>
#include <string>

namespace tonvik {

// The file's bytes, or nothing when it cannot be opened or read (a
// directory, a permission problem, an I/O error).
std::optional<std::string> ReadWholeFile(const std::string& path);

// Whether the file can be opened for reading: the test of "it exists"
// that Tonvik has always made.
bool FileOpensForReading(const std::string& path);

// Writes beside the target and renames into place, so a failure at any
// point leaves the old file as it was and no partial file behind. Returns
// the error text, or nothing on success.
std::optional<std::string> WriteFileAtomically(const std::string& path, const std::string& contents);

}  // namespace tonvik
