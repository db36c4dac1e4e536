// Written here rather than through TagLib's WAV::File::save: TagLib writes
// through a stdio stream and does not report a failed write, so a tag cut
// short by a full disk or a file-size limit would pass unnoticed, while
// every failure here fails the grab. The chunk goes last, after the audio,
// where TagLib itself puts a new "ID3 " chunk; the size field, the RIFF
// total, is written only once the chunk is wholly in the file.
#include "tools/leech/riff_chunk.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace leech {
namespace {

void putLittleEndian32(std::string& bytes, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((value >> shift) & 0xff));
}

// pwrite may write less than asked at a file-size limit; the rest then
// fails with the reason.
bool writeAt(int fd, const std::string& bytes, off_t offset, std::string& error) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                               offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = std::strerror(n < 0 ? errno : EIO);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool appendRiffChunk(int fd, const char* id, const std::string& data, std::string& error) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = std::strerror(errno);
    return false;
  }
  // Chunks start on even offsets; a chunk of odd length is followed by a
  // pad byte that its size does not count.
  const off_t start = st.st_size + (st.st_size & 1);
  std::string chunk(start - st.st_size, '\0');
  chunk.append(id, 4);
  putLittleEndian32(chunk, static_cast<uint32_t>(data.size()));
  chunk += data;
  if (data.size() & 1) chunk.push_back('\0');
  const auto total = static_cast<uint64_t>(st.st_size) + chunk.size();
  if (data.size() > UINT32_MAX || total - 8 > UINT32_MAX) {
    error = "the file would pass the 4 GB a RIFF file can hold";
    return false;
  }
  std::string size;
  putLittleEndian32(size, static_cast<uint32_t>(total - 8));
  return writeAt(fd, chunk, st.st_size, error) && writeAt(fd, size, 4, error);
}

}  // namespace leech
