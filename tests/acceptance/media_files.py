# The acceptance test's files on either side of Tonvik: WAVs it writes as
# input, the cue sheet of a generated disc image read for what each track
# should become, and the MP3s read back (length and ID3 title) with mutagen.
import math
import re
import struct
import wave

import mutagen.id3
import mutagen.mp3

SECTOR_BYTES = 2352
SECTORS_PER_SECOND = 75


def write_tone_wav(path, seconds, hertz, rate=44100):
    """A 16-bit stereo tone, the input the encoder's MS RIFF switch expects."""
    frames = int(seconds * rate)
    with wave.open(path, "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(rate)
        samples = bytearray()
        for i in range(frames):
            value = int(8000 * math.sin(2 * math.pi * hertz * i / rate))
            samples += struct.pack("<hh", value, value)
        out.writeframes(bytes(samples))


def write_long_wav(path, seconds, hertz=441, rate=44100):
    """Whole seconds of a tone that fits a second exactly, one second made
    and written again: minutes of sound for a job long enough to watch."""
    second = bytearray()
    for i in range(rate):
        value = int(8000 * math.sin(2 * math.pi * hertz * i / rate))
        second += struct.pack("<hh", value, value)
    with wave.open(path, "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(bytes(second) * int(seconds))


def cue_tracks(cue_path, bin_bytes):
    """[(title, seconds)] of each track of a single-file cue sheet: the
    CD-Text title and the length from its INDEX 01 to the next one (the
    last runs to the end of the .bin)."""
    tracks = []
    with open(cue_path) as cue:
        for line in cue:
            words = line.strip()
            if words.startswith("TRACK "):
                tracks.append({"title": "", "start": None})
            elif tracks and words.startswith("TITLE "):
                tracks[-1]["title"] = re.match(r'TITLE "(.*)"', words).group(1)
            elif tracks and words.startswith("INDEX 01 "):
                minutes, seconds, frames = (int(n) for n in words.split()[2].split(":"))
                tracks[-1]["start"] = (minutes * 60 + seconds) * SECTORS_PER_SECOND + frames
    ends = [t["start"] for t in tracks[1:]] + [bin_bytes // SECTOR_BYTES]
    return [(t["title"], (end - t["start"]) / SECTORS_PER_SECOND) for t, end in zip(tracks, ends)]


def mp3_seconds(path):
    """The playing time of an MP3, read from its frames."""
    return mutagen.mp3.MP3(path).info.length


def mp3_title(path):
    """The ID3 title (TIT2), or None when the file has no such tag."""
    try:
        tag = mutagen.id3.ID3(path)
    except mutagen.id3.ID3NoHeaderError:
        return None
    frame = tag.get("TIT2")
    return str(frame.text[0]) if frame else None
