#include "tools/l3enc/encode_run.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/l3enc/cover_picture.h"
#include "tools/l3enc/failure.h"
#include "tools/l3enc/mp3_encoder.h"
#include "tools/l3enc/mp3_tag.h"
#include "tools/l3enc/part_file.h"
#include "tools/l3enc/pcm_input.h"
#include "tools/l3enc/progress.h"
#include "tools/l3enc/stop_signals.h"
#include "tools/l3enc/wav_id3_chunk.h"

namespace tonvik::l3enc {

namespace {

// 16 MPEG-1 frames a block: large enough that the calls cost nothing, small
// enough that a stop is seen within a fraction of a second.
constexpr size_t kBlockFrames = 16 * 1152;

void describe(const Options& options, const PcmInput& input, const Mp3Encoder& encoder,
              const std::vector<std::string>& tagNotes) {
  std::printf("%s: %s, %d Hz, %s\n", printable(options.input).c_str(),
              input.isWav() ? "WAVE" : (options.swap ? "raw PCM (byte-swapped)" : "raw PCM"),
              input.sampleRate(), input.channels() == 1 ? "mono" : "stereo");
  std::printf("%s: %s Layer III, %d kbps, %s%s\n", printable(options.output).c_str(),
              versionName(encoder.version()), encoder.bitrate() / 1000,
              encoder.monoOutput() ? "mono" : "joint stereo", options.crc ? ", CRC" : "");
  if (encoder.version() != MpegVersion::Mpeg1) {
    std::printf("note: %d Hz is not an MPEG-1 rate, so the file is %s", input.sampleRate(),
                versionName(encoder.version()));
    if (encoder.bitrate() != options.bitrate) {
      std::printf(" at %d kbps, the nearest rate it allows to the %d kbps asked for",
                  encoder.bitrate() / 1000, options.bitrate / 1000);
    }
    std::printf("\n");
  }
  for (const std::string& note : input.notes()) std::printf("note: %s\n", note.c_str());
  for (const std::string& note : tagNotes) std::printf("note: %s\n", note.c_str());
  std::fflush(stdout);
}

template <typename Sample>
long long encodeAll(PcmInput& input, Mp3Encoder& encoder, PartFile& part, Progress& progress) {
  std::vector<Sample> block(kBlockFrames * static_cast<size_t>(input.channels()));
  long long done = 0;
  while (const size_t frames = input.read(block.data(), kBlockFrames)) {
    throwIfStopped();
    part.write(encoder.encode(block.data(), frames));
    done += static_cast<long long>(frames);
    progress.update(done);
  }
  return done;
}

// The MP3's tag from the input's own tags and the picture asked for; a
// picture that cannot be used adds a note and leaves the tag without one.
Mp3Tag tagFor(const Options& options, const PcmInput& input) {
  std::optional<PictureLoad> picture;
  if (!options.picture.empty()) picture = loadCoverPicture(options.picture);
  std::unique_ptr<WavId3Chunk> chunk;
  if (input.isWav()) chunk = std::make_unique<WavId3Chunk>(input.descriptor());
  Mp3Tag tag = makeMp3Tag(chunk ? chunk->tag() : nullptr, input.tags(),
                          picture && picture->picture ? &*picture->picture : nullptr);
  if (picture && !picture->picture) tag.notes.push_back(picture->note);
  return tag;
}

}  // namespace

void encodeFile(const Options& options) {
  PcmInput input({options.input, options.wav, options.mono, options.swap});
  checkOutputPath(options.output, input.identity());

  EncoderSetup setup;
  setup.channels = input.channels();
  setup.sampleRate = input.sampleRate();
  setup.mono = options.mono;
  setup.bitrate = options.bitrate;
  setup.crc = options.crc;
  Mp3Encoder encoder(setup);
  const Mp3Tag tag = tagFor(options, input);
  describe(options, input, encoder, tag.notes);

  throwIfStopped();
  PartFile part(options.output);
  part.write(tag.bytes);

  Progress progress(input.frames(), input.sampleRate());
  const long long done = input.isInt16() ? encodeAll<short>(input, encoder, part, progress)
                                         : encodeAll<float>(input, encoder, part, progress);
  // The file may have shrunk under l3enc: an MP3 of part of it would pass
  // for the whole, and the front end may erase the input after it.
  input.checkReadWhole();
  part.write(encoder.flush());
  const std::vector<unsigned char> info = encoder.infoFrame();
  part.writeAt(static_cast<long long>(tag.bytes.size()), info);
  throwIfStopped();
  part.commit();
  progress.finish(done);
  if (info.empty()) {
    // libmp3lame leaves the info frame out when one frame at this rate is
    // too small for it; the file is fine, but no longer gapless.
    std::printf("note: at %d kbps a frame is too small for the LAME info frame, so players "
                "cannot trim the encoder's delay and padding (about 50 ms of silence)\n",
                encoder.bitrate() / 1000);
  }
}

}  // namespace tonvik::l3enc
