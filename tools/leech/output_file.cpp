#include "tools/leech/output_file.h"

#include "outside/part_name.h"
#include "tools/leech/id3_tag.h"
#include "tools/leech/riff_chunk.h"
#include "tools/leech/stop_signals.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace leech {
namespace {

int createExclusive(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

// The part file is always made new: O_EXCL fails on anything already at the
// name, so nothing is ever written through a planted link. Whatever is there
// is a leftover of a grab killed outright, or was planted; the name (never
// what it points to) is removed and made afresh. A directory stays and
// fails, and so does another user's entry in a sticky directory such as
// /tmp, which we may not remove.
int createPartFile(const std::string& partName) {
  int fd = createExclusive(partName);
  if (fd < 0 && errno == EEXIST) {
    struct stat st {};
    if (::lstat(partName.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      errno = EISDIR;
      return -1;
    }
    ::unlink(partName.c_str());
    fd = createExclusive(partName);
  }
  return fd;
}

// A track name that fits the file system can still be too long once
// ".part" is added (a base name of some 245 bytes); the part then gets the
// shortened name l3enc gives its own, or the grab of such a track would fail.
std::string partNameFor(const std::string& finalName) {
  return tonvik::partPathFor(finalName);
}

// Whether the track's own name fits the file system. Checked before the
// grab, or a whole track would be read only for the rename to fail; and the
// reason comes first, as a long path is cut short in Tonvik's message box.
bool nameFits(const std::string& finalName, std::string& error) {
  const size_t slash = finalName.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : finalName.substr(0, slash + 1);
  const size_t nameLength = finalName.size() - (slash == std::string::npos ? 0 : slash + 1);
  const long limit = ::pathconf(directory.c_str(), _PC_NAME_MAX);
  if (limit <= 0 || nameLength <= static_cast<size_t>(limit)) return true;
  error = "the file name is too long (" + std::to_string(nameLength) + " bytes, at most " +
          std::to_string(limit) + "): " + finalName;
  return false;
}

}  // namespace

std::string trackFileName(const std::string& prefix, int track, bool raw) {
  return prefix + (track < 10 ? "_0" : "_") + std::to_string(track) + (raw ? ".raw" : ".wav");
}

TrackFile::TrackFile(std::string finalName, tonvik::UniqueFd fd, SndfileHandle file,
                     std::string id3Tag)
    : finalName_(std::move(finalName)),
      partName_(partNameFor(finalName_)),
      fd_(std::move(fd)),
      file_(std::move(file)),
      id3Tag_(std::move(id3Tag)) {}

std::unique_ptr<TrackFile> TrackFile::create(const std::string& finalName, bool raw,
                                             const TrackTags& tags, std::string& error) {
  if (!nameFits(finalName, error)) return nullptr;
  // Rendered before the part file exists, so nothing can leave it behind.
  std::string id3Tag = raw ? std::string() : renderId3Tag(tags);
  const std::string partName = partNameFor(finalName);
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 2;
  info.format = raw ? (SF_FORMAT_RAW | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE)
                    : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  // Armed before the file exists, so a stop between creating and arming
  // cannot leave it behind.
  armPartFileRemoval(partName);
  tonvik::UniqueFd fd(createPartFile(partName));
  if (!fd) {
    const int createErrno = errno;
    disarmPartFileRemoval();
    error = "cannot write " + partName + ": " + std::strerror(createErrno);
    return nullptr;
  }
  // The header goes out here, so on a full disk or at a file-size limit this
  // is where the first byte fails.
  SndfileHandle file(sf_open_fd(fd.get(), SFM_WRITE, &info, SF_FALSE));
  if (!file) {
    error = "cannot write " + partName + ": " + sf_strerror(nullptr);
    fd.reset();
    ::unlink(partName.c_str());
    disarmPartFileRemoval();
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
        {SF_STR_DATE, &tags.date},
        {SF_STR_GENRE, &tags.genre},
    };
    for (const auto& [kind, value] : strings)
      if (!value->empty()) sf_set_string(file.get(), kind, value->c_str());
  }
  return std::unique_ptr<TrackFile>(
      new TrackFile(finalName, std::move(fd), std::move(file), std::move(id3Tag)));
}

TrackFile::~TrackFile() {
  if (committed_) return;
  file_.reset();
  fd_.reset();
  ::unlink(partName_.c_str());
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
  // After libsndfile is done with the file: it rewrites its header on
  // closing, and knows nothing of a chunk behind the audio.
  if (!id3Tag_.empty()) {
    std::string reason;
    if (!appendRiffChunk(fd_.get(), "ID3 ", id3Tag_, reason)) {
      error = "cannot write " + partName_ + ": " + reason;
      return false;
    }
  }
  // Without the sync a crash soon after the rename can leave the track's
  // name on an empty or short file on some file systems.
  if (::fsync(fd_.get()) != 0) {
    error = "cannot write " + partName_ + ": " + std::strerror(errno);
    return false;
  }
  fd_.reset();
  if (std::rename(partName_.c_str(), finalName_.c_str()) != 0) {
    error = "cannot rename " + partName_ + " to " + finalName_ + ": " + std::strerror(errno);
    return false;
  }
  committed_ = true;
  disarmPartFileRemoval();
  return true;
}

}  // namespace leech
