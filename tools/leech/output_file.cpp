#include "tools/leech/output_file.h"

#include "tools/leech/stop_signals.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace leech {

std::string trackFileName(const std::string& prefix, int track, bool raw) {
  return prefix + (track < 10 ? "_0" : "_") + std::to_string(track) + (raw ? ".raw" : ".wav");
}

TrackFile::TrackFile(std::string finalName, SndfileHandle file)
    : finalName_(std::move(finalName)), partName_(finalName_ + ".part"), file_(std::move(file)) {}

std::unique_ptr<TrackFile> TrackFile::create(const std::string& finalName, bool raw,
                                             const TrackTags& tags, std::string& error) {
  const std::string partName = finalName + ".part";
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 2;
  info.format = raw ? (SF_FORMAT_RAW | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE)
                    : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  // Armed before the file exists, so a stop between creating and arming
  // cannot leave it behind.
  armPartFileRemoval(partName);
  SndfileHandle file(sf_open(partName.c_str(), SFM_WRITE, &info));
  if (!file) {
    const int openErrno = errno;
    disarmPartFileRemoval();
    error = "cannot write " + partName + ": " + sf_strerror(nullptr);
    if (openErrno != 0) error += " (" + std::string(std::strerror(openErrno)) + ")";
    return nullptr;
  }
  if (!raw) {
    // Set before the first sample, so libsndfile puts the LIST/INFO chunk
    // into the header where every reader finds it.
    const std::pair<int, const std::string*> strings[] = {
        {SF_STR_TITLE, &tags.title},
        {SF_STR_ARTIST, &tags.artist},
        {SF_STR_ALBUM, &tags.album},
        {SF_STR_TRACKNUMBER, &tags.trackNumber},
    };
    for (const auto& [kind, value] : strings)
      if (!value->empty()) sf_set_string(file.get(), kind, value->c_str());
  }
  return std::unique_ptr<TrackFile>(new TrackFile(finalName, std::move(file)));
}

TrackFile::~TrackFile() {
  if (committed_) return;
  file_.reset();
  std::remove(partName_.c_str());
  disarmPartFileRemoval();
}

namespace {
constexpr size_t kPendingSamples = 44100 * 2;  // one second of stereo
}

bool TrackFile::write(const int16_t* samples, long frames, std::string& error) {
  pending_.insert(pending_.end(), samples, samples + frames * 2);
  return pending_.size() < kPendingSamples || flush(error);
}

bool TrackFile::flush(std::string& error) {
  const auto frames = static_cast<sf_count_t>(pending_.size() / 2);
  if (frames > 0 && sf_writef_short(file_.get(), pending_.data(), frames) != frames) {
    error = "cannot write " + partName_ + ": " + sf_strerror(file_.get());
    return false;
  }
  pending_.clear();
  return true;
}

bool TrackFile::commit(std::string& error) {
  if (!flush(error)) return false;
  const int closed = sf_close(file_.release());
  if (closed != 0) {
    error = "cannot finish " + partName_ + ": " + sf_error_number(closed);
    return false;
  }
  if (std::rename(partName_.c_str(), finalName_.c_str()) != 0) {
    error = "cannot rename " + partName_ + " to " + finalName_ + ": " + std::strerror(errno);
    return false;
  }
  committed_ = true;
  disarmPartFileRemoval();
  return true;
}

}  // namespace leech
