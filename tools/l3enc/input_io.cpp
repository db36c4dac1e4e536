/*
 * Lets libsndfile read a descriptor through callbacks, each handed the same InputIo as its user
 * data. The position is kept in the object and the reads use pread, so the descriptor's own offset
 * is neither used nor moved. Bytes set by showAt replace the stored ones only in the buffer handed
 * back; the file stays as it is.
 */
#include "tools/l3enc/input_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "tools/l3enc/stop_signals.h"

namespace tonvik::l3enc {

namespace {

InputIo& self(void* data) { return *static_cast<InputIo*>(data); }

}  // namespace

void InputIo::showAt(long long offset, const std::array<unsigned char, 4>& bytes) {
  shownAt_ = offset;
  shown_ = bytes;
}

SNDFILE* InputIo::open(SF_INFO& info) {
  SF_VIRTUAL_IO io{};
  io.get_filelen = &InputIo::length;
  io.seek = &InputIo::seek;
  io.read = &InputIo::read;
  io.write = &InputIo::write;
  io.tell = &InputIo::tell;
  position_ = 0;
  return sf_open_virtual(&io, SFM_READ, &info, this);
}

// Asked afresh each time: the file's size now, as sf_open_fd would see it.
sf_count_t InputIo::length(void* data) {
  struct stat st {};
  if (::fstat(self(data).fd_, &st) != 0) return -1;
  return st.st_size;
}

sf_count_t InputIo::seek(sf_count_t offset, int whence, void* data) {
  InputIo& io = self(data);
  sf_count_t base = 0;
  if (whence == SEEK_CUR) base = io.position_;
  if (whence == SEEK_END) base = length(data);
  // Also catches a failed length(), whose -1 has become the base.
  if (base < 0 || base + offset < 0) return -1;
  io.position_ = base + offset;
  return io.position_;
}

sf_count_t InputIo::read(void* buffer, sf_count_t count, void* data) {
  InputIo& io = self(data);
  auto* bytes = static_cast<unsigned char*>(buffer);
  sf_count_t done = 0;
  while (done < count) {
    const ssize_t got = ::pread(io.fd_, bytes + done, static_cast<size_t>(count - done), io.position_ + done);
    // Interrupted by anything but a stop, the read goes on; a stop is seen
    // by the encoding loop once the short read returns.
    if (got < 0 && errno == EINTR && stopSignal() == 0) continue;
    // Only the first errno is kept; a read of 0 bytes is the end of the file and records nothing.
    if (got < 0 && io.readError_ == 0) io.readError_ = errno;
    if (got <= 0) break;
    done += got;
  }
  // Only the overlap is replaced: with shownAt_ 40, a read of 10 bytes at 42 gives from 42 and to
  // 44, so bytes[0] and bytes[1] take shown_[2] and shown_[3]. Without overlap the loop does not
  // run. position_ must still be the start of this read.
  if (io.shownAt_ >= 0) {
    const long long from = std::max<long long>(io.shownAt_, io.position_);
    const long long to = std::min<long long>(io.shownAt_ + 4, io.position_ + done);
    for (long long at = from; at < to; ++at) bytes[at - io.position_] = io.shown_[at - io.shownAt_];
  }
  io.position_ += done;
  return done;
}

sf_count_t InputIo::write(const void*, sf_count_t, void*) { return 0; }

sf_count_t InputIo::tell(void* data) { return self(data).position_; }

}  // namespace tonvik::l3enc
