#include "disc_images.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace fixtures {
namespace {

// 588 stereo frames of 4 bytes make the 2352 bytes of a sector. Audio tracks are sized by the
// first constant and data tracks by the second, so the two must stay in step.
constexpr long kFramesPerSector = 588;
constexpr int kSectorBytes = 2352;

// At 75 sectors a second and 4500 a minute, sector 375 becomes 00:05:00.
std::string msf(long sectors) {
  char text[64];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", sectors / 4500, (sectors / 75) % 60,
                sectors % 75);
  return text;
}

// Splitting by shifts gives the same file whatever the machine's byte order.
void appendLittleEndian(std::string& bytes, int16_t sample) {
  const auto value = static_cast<uint16_t>(sample);
  bytes.push_back(static_cast<char>(value & 0xff));
  bytes.push_back(static_cast<char>(value >> 8));
}

// Each decimal digit gets its own four bits, so 74 becomes 0x74. This holds for 0 to 99.
int toBcd(long value) { return static_cast<int>((value / 10) * 16 + value % 10); }

std::string dataSector(long sector) {
  std::string bytes(kSectorBytes, '\0');
  // The sync pattern is ten 0xff bytes between two zeros; bytes 0 and 11 keep the zero of the
  // fill.
  for (int i = 1; i <= 10; ++i) bytes[i] = static_cast<char>(0xff);
  // The header's address counts the 150-sector lead-in: sector 300 gives 450, stored as 00 06 00.
  const long address = sector + 150;
  bytes[12] = static_cast<char>(toBcd(address / 4500));
  bytes[13] = static_cast<char>(toBcd((address / 75) % 60));
  bytes[14] = static_cast<char>(toBcd(address % 75));
  bytes[15] = 1;  // mode 1
  return bytes;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

ImageSpec plainTracks(std::string name, int count, long sectors) {
  ImageSpec image;
  image.name = std::move(name);
  for (int i = 0; i < count; ++i) image.tracks.push_back({sectors, true, "", "", ""});
  return image;
}

}  // namespace

// One past the last track is allowed and sums them all, which is how leadOut works: 225 + 150 +
// 300 = 675 for tones. Anything higher makes at() throw.
long ImageSpec::trackStart(int track) const {
  long start = 0;
  for (int i = 1; i < track; ++i) start += tracks.at(static_cast<size_t>(i - 1)).sectors;
  return start;
}

long ImageSpec::leadOut() const { return trackStart(static_cast<int>(tracks.size()) + 1); }

ImageSpec tonesImage() {
  ImageSpec image;
  image.name = "tones";
  image.albumTitle = "Fixture Album";
  image.albumPerformer = "Tonvik Test Band";
  image.catalog = "0123456789012";
  image.withToc = true;
  image.tracks = {
      {225, true, "Low Tone", "", "USTV10000001"},
      {150, true, "Middle Tone", "Guest Singer", ""},
      {300, true, "High Tone", "", "USTV10000003"},
  };
  return image;
}

ImageSpec mixedImage() {
  ImageSpec image = plainTracks("mixed", 3, 150);
  image.tracks[2].audio = false;
  return image;
}

ImageSpec elevenImage() {
  ImageSpec image = plainTracks("eleven", 11, 75);
  image.albumTitle = "Eleven Seconds";
  for (size_t i = 0; i < image.tracks.size(); ++i)
    image.tracks[i].title = "Second " + std::to_string(i + 1);
  return image;
}

ImageSpec stopImage() { return plainTracks("stop", 1, 4500); }

ImageSpec benchImage() { return plainTracks("bench", 10, 4500); }

ImageSpec longImage() {
  ImageSpec image;
  image.name = "long";
  image.tracks = {{461, true, "", "", ""}, {503, true, "", "", ""}, {477, true, "", "", ""}};
  image.tracks[2].pregap = 75;
  return image;
}

ImageSpec singleImage() { return plainTracks("single", 1, 467); }

ImageSpec drive667Image() {
  ImageSpec image = longImage();
  image.name = "drive667";
  image.audioDelay = 667;
  return image;
}

std::vector<int16_t> shiftedTrackSamples(const ImageSpec& image, int track, long offset) {
  const long length = image.tracks.at(static_cast<size_t>(track - 1)).sectors * kFramesPerSector;
  const long begin = image.trackStart(track) * kFramesPerSector + offset - image.audioDelay;
  std::vector<int16_t> samples(static_cast<size_t>(length) * 2, 0);
  for (int other = 1; other <= static_cast<int>(image.tracks.size()); ++other) {
    if (!image.tracks[static_cast<size_t>(other - 1)].audio) continue;
    const long otherBegin = image.trackStart(other) * kFramesPerSector;
    const long otherEnd = otherBegin + image.tracks[static_cast<size_t>(other - 1)].sectors * kFramesPerSector;
    const long from = std::max(begin, otherBegin), to = std::min(begin + length, otherEnd);
    if (from >= to) continue;
    const std::vector<int16_t> reference = trackSamples(image, other);
    std::copy(reference.begin() + 2 * (from - otherBegin), reference.begin() + 2 * (to - otherBegin),
              samples.begin() + 2 * (from - begin));
  }
  return samples;
}

// Tracks count from 1, and a data track throws because it has no samples to compare.
std::vector<int16_t> trackSamples(const ImageSpec& image, int track) {
  const TrackSpec& layout = image.tracks.at(static_cast<size_t>(track - 1));
  if (!layout.audio) throw std::invalid_argument("not an audio track");
  const long frames = layout.sectors * kFramesPerSector;
  // Track 1 gets 260 Hz on the left and 403 Hz on the right, track 2 gets 320 and 493.
  const double left = 200.0 + 60.0 * track;
  const double right = left * 1.5 + 13.0;
  std::vector<int16_t> samples;
  samples.reserve(static_cast<size_t>(frames) * 2);
  for (long n = 0; n < frames; ++n) {
    const double t = static_cast<double>(n) / 44100.0;
    // Loudness climbs from 3000 to just under 12000, well inside the 16-bit range.
    const double loudness = 3000.0 + 9000.0 * static_cast<double>(n) / static_cast<double>(frames);
    samples.push_back(static_cast<int16_t>(std::lround(loudness * std::sin(2 * M_PI * left * t))));
    samples.push_back(
        static_cast<int16_t>(std::lround(0.8 * loudness * std::sin(2 * M_PI * right * t))));
  }
  return samples;
}

void writeImage(const ImageSpec& image, const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  const std::string binName = image.name + ".bin";
  {
    std::ofstream bin(dir / binName, std::ios::binary | std::ios::trunc);
    for (size_t i = 0; i < image.tracks.size(); ++i) {
      const int track = static_cast<int>(i) + 1;
      const TrackSpec& layout = image.tracks[i];
      std::string bytes;
      if (layout.audio) {
        const std::vector<int16_t> samples = image.audioDelay == 0
                                                 ? trackSamples(image, track)
                                                 : shiftedTrackSamples(image, track, 0);
        bytes.reserve(samples.size() * 2);
        for (int16_t sample : samples) appendLittleEndian(bytes, sample);
      } else {
        const long start = image.trackStart(track);
        for (long s = 0; s < layout.sectors; ++s) bytes += dataSector(start + s);
      }
      bin.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    if (!bin) throw std::runtime_error("cannot write " + (dir / binName).string());
  }

  std::ofstream cue(dir / (image.name + ".cue"), std::ios::trunc);
  cue << "REM written by the leech test fixtures\n";
  if (!image.catalog.empty()) cue << "CATALOG " << image.catalog << "\n";
  if (!image.albumPerformer.empty()) cue << "PERFORMER " << quoted(image.albumPerformer) << "\n";
  if (!image.albumTitle.empty()) cue << "TITLE " << quoted(image.albumTitle) << "\n";
  cue << "FILE " << quoted(binName) << " BINARY\n";
  for (size_t i = 0; i < image.tracks.size(); ++i) {
    const TrackSpec& layout = image.tracks[i];
    char number[32];
    std::snprintf(number, sizeof number, "%02zu", i + 1);
    cue << "  TRACK " << number << (layout.audio ? " AUDIO\n" : " MODE1/2352\n");
    if (!layout.title.empty()) cue << "    TITLE " << quoted(layout.title) << "\n";
    if (!layout.performer.empty()) cue << "    PERFORMER " << quoted(layout.performer) << "\n";
    if (!layout.isrc.empty()) cue << "    ISRC " << layout.isrc << "\n";
    if (layout.pregap > 0)
      cue << "    INDEX 00 " << msf(image.trackStart(static_cast<int>(i) + 1) - layout.pregap) << "\n";
    cue << "    INDEX 01 " << msf(image.trackStart(static_cast<int>(i) + 1)) << "\n";
  }
  if (!cue) throw std::runtime_error("cannot write the cue sheet of " + image.name);

  if (!image.withToc) return;
  // libcdio reads a .toc's audio as stored, without cdrdao's byte swapping,
  // so the little-endian .bin of the cue serves the .toc as well.
  std::ofstream toc(dir / (image.name + ".toc"), std::ios::trunc);
  toc << "CD_DA\n";
  if (!image.catalog.empty()) toc << "CATALOG " << quoted(image.catalog) << "\n";
  for (size_t i = 0; i < image.tracks.size(); ++i) {
    const int track = static_cast<int>(i) + 1;
    toc << "\nTRACK AUDIO\n";
    if (!image.tracks[i].isrc.empty()) toc << "ISRC " << quoted(image.tracks[i].isrc) << "\n";
    toc << "FILE " << quoted(binName) << " " << msf(image.trackStart(track)) << " "
        << msf(image.tracks[i].sectors) << "\n";
  }
  if (!toc) throw std::runtime_error("cannot write the toc of " + image.name);
}

std::uint32_t frame450Sum(const std::vector<int16_t>& samples) {
  constexpr std::size_t kFrame = 588;
  if (samples.size() < 451 * kFrame * 2) return 0;
  std::uint32_t sum = 0;
  for (std::uint32_t j = 1; j <= kFrame; ++j) {
    const std::size_t at = 2 * (450 * kFrame + j - 1);
    const std::uint32_t sample = static_cast<std::uint16_t>(samples[at]) |
                                 (static_cast<std::uint32_t>(static_cast<std::uint16_t>(samples[at + 1])) << 16);
    sum += sample * j;
  }
  return sum;
}

}  // namespace fixtures
