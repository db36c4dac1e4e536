// How libsndfile reads l3enc's input: through the descriptor PcmInput
// opened, by position, with one 4-byte field of the header shown other than
// stored when PcmInput asks (a WAV data chunk's size of 0, shown as
// 0xFFFFFFFF: see pcm_input.cpp). Owned by PcmInput; it must outlive the
// SNDFILE opened on it.
#pragma once

#include <sndfile.h>

#include <array>

namespace tonvik::l3enc {

class InputIo {
public:
  explicit InputIo(int fd) : fd_(fd) {}
  InputIo(const InputIo&) = delete;
  InputIo& operator=(const InputIo&) = delete;

  // Reads of the four bytes at offset give these instead.
  void showAt(long long offset, const std::array<unsigned char, 4>& bytes);

  // sf_open_virtual on this input; nullptr as sf_open_fd would give it.
  SNDFILE* open(SF_INFO& info);

  // The errno of the first read that failed, 0 while none has. libsndfile
  // takes a short read from a virtual input as the end of the file, so the
  // reason is kept here.
  int readError() const { return readError_; }

private:
  static sf_count_t length(void* self);
  static sf_count_t seek(sf_count_t offset, int whence, void* self);
  static sf_count_t read(void* buffer, sf_count_t count, void* self);
  static sf_count_t write(const void* buffer, sf_count_t count, void* self);
  static sf_count_t tell(void* self);

  int fd_;
  sf_count_t position_ = 0;
  long long shownAt_ = -1;
  std::array<unsigned char, 4> shown_{};
  int readError_ = 0;
};

}  // namespace tonvik::l3enc
