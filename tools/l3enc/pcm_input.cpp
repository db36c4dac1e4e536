#include "tools/l3enc/pcm_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "tools/l3enc/bitrates.h"
#include "tools/l3enc/failure.h"
#include "tools/l3enc/input_io.h"
#include "tools/l3enc/stop_signals.h"

namespace tonvik::l3enc {

namespace {

enum class Container { WaveFile, OtherRiff, NotRiff };

// RIFF and its big-endian and 64-bit forms; libsndfile reads all three.
Container sniff(const unsigned char* head, ssize_t length) {
  if (length < 4) return Container::NotRiff;
  const bool riff = std::memcmp(head, "RIFF", 4) == 0 || std::memcmp(head, "RIFX", 4) == 0 ||
                    std::memcmp(head, "RF64", 4) == 0;
  if (!riff) return Container::NotRiff;
  if (length >= 12 && std::memcmp(head + 8, "WAVE", 4) == 0) return Container::WaveFile;
  // A cut header counts as WAVE so that libsndfile says what is wrong with it.
  if (length < 12) return Container::WaveFile;
  return Container::OtherRiff;
}

bool isWaveType(int format) {
  const int type = format & SF_FORMAT_TYPEMASK;
  return type == SF_FORMAT_WAV || type == SF_FORMAT_WAVEX || type == SF_FORMAT_RF64;
}

std::string sampleFormatName(int format) {
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_U8: return "8-bit";
    case SF_FORMAT_PCM_S8: return "8-bit";
    case SF_FORMAT_PCM_24: return "24-bit";
    case SF_FORMAT_PCM_32: return "32-bit";
    case SF_FORMAT_FLOAT: return "32-bit float";
    case SF_FORMAT_DOUBLE: return "64-bit float";
    default: return "compressed";
  }
}

// A chunk's id and size as its 8-byte header gives them; false past the
// end of the file.
bool readChunkHeader(int fd, long long offset, bool bigEndian, unsigned char (&chunk)[8],
                     unsigned long long& size) {
  if (::pread(fd, chunk, 8, offset) != 8) return false;
  size = bigEndian ? (static_cast<unsigned long long>(chunk[4]) << 24 | chunk[5] << 16 | chunk[6] << 8 | chunk[7])
                   : (static_cast<unsigned long long>(chunk[7]) << 24 | chunk[6] << 16 | chunk[5] << 8 | chunk[4]);
  return true;
}

// libsndfile 1.2 walks a LIST chunk marker by marker: "INFO" and "adtl"
// stand alone wherever they come, and any other marker it does not know it
// skips by the size after it, taken as a signed 32-bit step. A size of 2 GiB
// or more steps backwards (0xFFFFFFF8 right back onto the marker itself) and
// sf_open never returns. No real entry is that large, so such a header is
// refused before libsndfile sees it; the byte offset of the first such
// entry, or -1. Entries merely too long for their chunk libsndfile skips
// safely. RF64 is walked only up to its data chunk, whose size is kept
// elsewhere.
long long oversizedListEntry(int fd, const unsigned char* head, long long fileSize) {
  const bool bigEndian = std::memcmp(head, "RIFX", 4) == 0;
  unsigned char chunk[8];
  unsigned long long size = 0;
  for (long long offset = 12; offset + 8 <= fileSize && readChunkHeader(fd, offset, bigEndian, chunk, size);
       offset += 8 + static_cast<long long>(size) + (size & 1)) {
    // An open-ended data chunk runs to the end of the file for libsndfile
    // (see isOpenEnded), so nothing after it is a chunk.
    if (std::memcmp(chunk, "data", 4) == 0 && (size == 0 || size == 0xFFFFFFFFull)) return -1;
    if (std::memcmp(chunk, "LIST", 4) != 0) continue;
    const long long end = std::min(offset + 8 + static_cast<long long>(size), fileSize);
    unsigned long long entrySize = 0;
    for (long long at = offset + 8; at + 4 <= end;) {
      if (::pread(fd, chunk, 4, at) != 4) break;
      if (std::memcmp(chunk, "INFO", 4) == 0 || std::memcmp(chunk, "adtl", 4) == 0) {
        at += 4;
        continue;
      }
      if (at + 8 > end || !readChunkHeader(fd, at, bigEndian, chunk, entrySize)) break;
      if (entrySize >= 0x80000000ull) return at;
      at += 8 + static_cast<long long>(entrySize) + (entrySize & 1);
    }
  }
  return -1;
}

struct DataChunk {
  long long offset = -1;  // of its header; -1 when there is none
  unsigned long long size = 0;
};

// The data chunk as the chunk chain of a RIFF or RIFX file gives it. RF64
// keeps its sizes elsewhere and is left out.
DataChunk findDataChunk(int fd, const unsigned char* head, long long fileSize) {
  const bool bigEndian = std::memcmp(head, "RIFX", 4) == 0;
  if (!bigEndian && std::memcmp(head, "RIFF", 4) != 0) return {};
  long long offset = 12;
  unsigned char chunk[8];
  unsigned long long size = 0;
  while (offset + 8 <= fileSize && readChunkHeader(fd, offset, bigEndian, chunk, size)) {
    if (std::memcmp(chunk, "data", 4) == 0) return {offset, size};
    offset += 8 + static_cast<long long>(size) + (size & 1);  // chunks are padded to even sizes
  }
  return {};
}

// Sizes that streaming recorders write while they do not know the length
// yet, and leave there when they stop without going back: the sound runs
// to the end of the file.
bool isOpenEnded(const DataChunk& data) { return data.size == 0 || data.size == 0xFFFFFFFFull; }

// Bytes of one sample in the file, 0 for compressed data, whose bytes do
// not map onto time.
int bytesPerSample(int format) {
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_ALAW:
    case SF_FORMAT_ULAW: return 1;
    case SF_FORMAT_PCM_16: return 2;
    case SF_FORMAT_PCM_24: return 3;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT: return 4;
    case SF_FORMAT_DOUBLE: return 8;
    default: return 0;
  }
}

std::string secondsText(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", seconds);
  return text;
}

void swapBytes(short* samples, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const auto u = static_cast<unsigned short>(samples[i]);
    samples[i] = static_cast<short>(static_cast<unsigned short>((u << 8) | (u >> 8)));
  }
}

// libmp3lame takes float only within full scale: a NaN or an infinity
// makes it fail an assertion and abort, and so do values far beyond 1.
// What lies beyond full scale would clip on playback anyway.
void makeEncodable(float* samples, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const float value = samples[i];
    samples[i] = std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f);
  }
}

}  // namespace

PcmInput::PcmInput(const InputRequest& request) : path_(request.path), swap_(request.swap) {
  const std::string name = printable(path_);
  // Non-blocking, because opening a named pipe would otherwise wait for a
  // writer that may never come; it is refused below anyway.
  fd_ = UniqueFd(::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd_.get() < 0) throw Failure(systemError(path_, "cannot open the input", errno));
  if (::fstat(fd_.get(), &stat_) != 0) throw Failure(systemError(path_, "cannot read the input", errno));
  // The length and the header are read by position, which a pipe or a
  // terminal cannot give.
  if (S_ISDIR(stat_.st_mode)) throw Failure(name + ": is a directory, not an input file");
  if (!S_ISREG(stat_.st_mode)) {
    throw Failure(name + ": not a regular file but " + kindOfFile(stat_.st_mode) + "; l3enc reads only files");
  }
  ::fcntl(fd_.get(), F_SETFL, ::fcntl(fd_.get(), F_GETFL) & ~O_NONBLOCK);

  unsigned char head[12];
  const ssize_t got = ::pread(fd_.get(), head, sizeof head, 0);
  if (got < 0) throw Failure(systemError(path_, "cannot read the input", errno));
  const Container container = sniff(head, got);
  if (container == Container::OtherRiff) {
    throw Failure(name + ": a RIFF file, but not RIFF WAVE");
  }
  isWav_ = container == Container::WaveFile;
  if (request.requireWav && !isWav_) throw Failure(name + ": not a RIFF WAVE file (-wav)");

  io_ = std::make_unique<InputIo>(fd_.get());
  DataChunk data;
  if (isWav_ && got == sizeof head) {
    if (const long long entry = oversizedListEntry(fd_.get(), head, stat_.st_size); entry >= 0) {
      throw Failure(name + ": bad WAVE header: the LIST chunk entry at byte " + std::to_string(entry) +
                    " claims more than 2 GiB");
    }
    data = findDataChunk(fd_.get(), head, stat_.st_size);
    // libsndfile 1.2 reads a data size of 0xFFFFFFFF to the end of the file
    // but one of 0 as no sound at all (unless the RIFF size is 8 as well),
    // so it is shown 0xFFFFFFFF for both. A data chunk that really is empty
    // and last still holds no sound, and is refused below.
    if (data.offset >= 0 && data.size == 0) io_->showAt(data.offset + 4, {0xFF, 0xFF, 0xFF, 0xFF});
  }
  if (!isWav_) {
    info_.format = SF_FORMAT_RAW | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE;
    info_.channels = request.mono ? 1 : 2;
    info_.samplerate = 44100;
  }
  file_.reset(io_->open(info_));
  if (!file_) {
    const std::string reason = sf_strerror(nullptr);
    throw Failure(name + (isWav_ ? ": bad WAVE header: " : ": cannot read raw PCM: ") + reason);
  }
  if (isWav_ && !isWaveType(info_.format)) throw Failure(name + ": not a RIFF WAVE file");

  if (info_.channels < 1 || info_.channels > 2) {
    throw Failure(name + ": " + std::to_string(info_.channels) +
                  " channels; only mono and stereo can be encoded");
  }
  if (versionForSampleRate(info_.samplerate) == MpegVersion::None) {
    throw Failure(name + ": sample rate " + std::to_string(info_.samplerate) +
                  " Hz cannot be carried by MP3 (8000, 11025, 12000, 16000, 22050, 24000, "
                  "32000, 44100 or 48000 Hz); resample it first");
  }
  isInt16_ = (info_.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16;
  if (swap_ && !isInt16_) {
    throw Failure(name + ": -tfs swaps the bytes of 16-bit samples; this file has " +
                  sampleFormatName(info_.format) + " samples");
  }
  // An MP3 of nothing would look like a success, and the front end may
  // erase the input after one.
  if (info_.frames == 0) throw Failure(name + ": holds no sound, not one whole sample frame");
  if (isWav_) tags_ = readInfoTags(file_.get());

  // libsndfile quietly reads what there is of a data chunk cut short. But
  // such a file is most often one still being copied or grabbed into place,
  // and the front end erases an input once it is encoded: refused, so that
  // it is encoded whole once it is.
  if (data.offset >= 0 && !isOpenEnded(data)) {
    const long long declared = static_cast<long long>(data.size);
    const long long present = std::max(0LL, static_cast<long long>(stat_.st_size) - (data.offset + 8));
    if (declared > present) {
      const long long lacking = declared - present;
      std::string missing = std::to_string(lacking) + (lacking == 1 ? " byte" : " bytes");
      if (const int width = bytesPerSample(info_.format)) {
        const double seconds =
            static_cast<double>(lacking) / (static_cast<double>(width) * info_.channels * info_.samplerate);
        if (seconds >= 0.05) missing += " (" + secondsText(seconds) + ")";
      }
      throw Failure(name + ": the file is cut short: its data chunk declares " + std::to_string(declared) +
                    " bytes of sound, but only " + std::to_string(present) + " are there; " + missing +
                    " missing");
    }
  }
  if (const int bytesPerFrame = 2 * info_.channels; !isWav_ && stat_.st_size % bytesPerFrame != 0) {
    notes_.push_back("the last " + std::to_string(stat_.st_size % bytesPerFrame) +
                     " byte(s) are not a whole sample frame and are left out");
  }
}

void PcmInput::checkRead(sf_count_t got) {
  const bool failed = io_->readError() != 0 || sf_error(file_.get()) != SF_ERR_NO_ERROR;
  if (failed) {
    // A read cut short by a stop signal is the stop, not a read error.
    throwIfStopped();
    if (io_->readError() != 0) throw Failure(systemError(path_, "read error", io_->readError()));
    throw Failure(printable(path_) + ": read error: " + sf_strerror(file_.get()));
  }
  framesRead_ += got;
}

size_t PcmInput::read(short* buffer, size_t frames) {
  const sf_count_t got = sf_readf_short(file_.get(), buffer, static_cast<sf_count_t>(frames));
  checkRead(got);
  if (swap_) swapBytes(buffer, static_cast<size_t>(got) * static_cast<size_t>(info_.channels));
  return static_cast<size_t>(got);
}

size_t PcmInput::read(float* buffer, size_t frames) {
  const sf_count_t got = sf_readf_float(file_.get(), buffer, static_cast<sf_count_t>(frames));
  checkRead(got);
  makeEncodable(buffer, static_cast<size_t>(got) * static_cast<size_t>(info_.channels));
  return static_cast<size_t>(got);
}

void PcmInput::checkReadWhole() const {
  const std::string name = printable(path_);
  const auto seconds = [this](long long frames) {
    return secondsText(static_cast<double>(frames) / info_.samplerate);
  };
  // The size is compared too: libsndfile fills a compressed block that
  // ends early with silence, so the frame count alone would not tell. A
  // file that grew or was written to in place still gave all the sound it
  // held; the front end keeps such an input rather than erase it.
  struct stat now {};
  if (::fstat(fd_.get(), &now) == 0 && now.st_size < stat_.st_size) {
    throw Failure(name + ": the file shrank from " + std::to_string(stat_.st_size) + " to " +
                  std::to_string(now.st_size) + " bytes while it was being read; " + seconds(framesRead_) +
                  " of its " + seconds(info_.frames) + " read");
  }
  // For raw input libsndfile counts the frames from the size at opening.
  if (framesRead_ < info_.frames) {
    throw Failure(name + ": only " + std::to_string(framesRead_) + " of the " + std::to_string(info_.frames) +
                  " sample frames it held when opened could be read (" + seconds(framesRead_) + " of " +
                  seconds(info_.frames) + ")");
  }
}

}  // namespace tonvik::l3enc
