/*
 * One status query decides: a regular file gives an empty string, anything else gives words for an
 * error line, and a dangling link counts as missing because links are followed.
 */
#include "tools/leech/file_kind.h"

#include <system_error>

namespace leech {
namespace fs = std::filesystem;

std::string notARegularFile(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);  // follows links
  if (!fs::exists(status)) return "missing";
  if (fs::is_regular_file(status)) return {};
  if (fs::is_fifo(status)) return "a named pipe (FIFO)";
  if (fs::is_block_file(status) || fs::is_character_file(status)) return "a device";
  if (fs::is_directory(status)) return "a directory";
  if (fs::is_socket(status)) return "a socket";
  return "not a regular file";
}

}  // namespace leech
