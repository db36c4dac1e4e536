#include "tools/leech/help_text.h"

namespace leech {

std::string helpText() {
  return R"(Usage: leech DRIVE toc          table of contents
       leech DRIVE I            description of the drive
       leech DRIVE D            description of the disc (CD-Text, disc IDs)
       leech DRIVE ids          disc IDs, table of contents, CD-Text, the
                                AccurateRip IDs and path, the CTDB TOC, MCN,
                                ISRCs, pregaps and the drive as one line of
                                JSON
       leech DRIVE offsets N    track N's AccurateRip frame 450 sum at every
                                read offset from -2940 to +2940, one
                                "%+d %08x" line each (finds a drive's offset)
       leech DRIVE t N PREFIX [options] [--read-offset N] [--tag KEY=VALUE ...]
                                grab track N to PREFIX_0N.wav (N below 10)
                                or PREFIX_N.wav (N from 10)
       leech --help | --version

DRIVE is a CD drive (/dev/sr0, /dev/cdrom) or a disc image: a .cue with the
.bin of the same base name, a cdrdao .toc, or a Nero .nrg.

Grab options, the number written right after the letter (-b27):
  -Fraw  write headerless 16-bit little-endian stereo PCM to PREFIX_NN.raw
         instead of a WAV file
  -a     abort the track when a stretch cannot be read and verified after
         the retries: no file is left; without -a the stretch is kept as
         read, the file is written and the stretch is reported on standard
         error (exit status 3)
  -o     override capability detection: grab even if the drive says it
         cannot read CD-DA, and use -b as given even above the number of
         sectors per read cdio-paranoia found safe for the drive
  -dN    spin-up delay: read once, then wait N seconds before grabbing
         (drives only; images have nothing to spin up)           default 1
  -bN    sectors per low-level read, at most what the -w buffer holds;
         capped without -o                                        default 27
  -rN    retries of a low-level read the drive reports failed;
         a failing multi-sector read is then tried sector by sector  default 5
  -sN    jitter skew: paranoia's overlap in sectors, how far each read
         reaches back and how far shifted reads are searched for
         (cdio_paranoia_overlapset); fixed for the grab, at most 32;
         at 32 paranoia gives up at the fifth attempt, whatever -j says
                                                                  default 5
  -mN    jitter match: accepted and checked (1 to 100) but without effect:
         cdio-paranoia fixes the length of a match itself         default 3
  -jN    jitter retries: how often paranoia re-reads a stretch it cannot
         verify before it gives up on it; paranoia checks the limit every
         fifth attempt, so N is rounded up to a multiple of 5 (at least 5)
                                                                  default 9
  -wN    buffer in kB for one low-level read: a read transfers at most
         N*1024/2352 sectors, so -w caps -b (-w64: 27 sectors; at least
         -w5, 2 sectors)                                          default 64

  --read-offset N
         the drive's read offset, -5880 to +5880 samples, "--read-offset"
         and N as two arguments: the track is the disc's audio N samples
         later (earlier for a negative N), reaching into the neighbouring
         tracks; samples outside the disc's audio are silence, never read
                                                                  default 0
  --tag KEY=VALUE
         a tag for the WAV, "--tag" and KEY=VALUE as two arguments; may
         repeat, the last value of a key wins; an empty VALUE is none.
         Keys: title artist album albumartist tracknumber (N or N/M)
         discnumber (N or N/M) date genre musicbrainz_albumid
         musicbrainz_artistid musicbrainz_albumartistid
         musicbrainz_releasetrackid musicbrainz_trackid (the recording)
         musicbrainz_discid. CD-Text fills title, artist and album where
         no --tag gave them. The WAV gets LIST/INFO (title, artist, album,
         tracknumber, date, genre) and an "ID3 " chunk with an ID3v2.4 tag
         of every field; -Fraw gets no tags.

Paranoia reads in passes of 1200 sectors, cdio-paranoia's default, as
cd-paranoia does; no option changes that (see leech.inf).

The track is written to NAME.part and renamed when complete; on a failure
or on SIGTERM, SIGINT or SIGHUP the part file is removed. Progress goes to
standard output; standard error stays empty unless the request fails.
A grab ends with two lines after its done line:
  track N: paranoia: reads R verifies V jitter J fixups F skips S
  track N: checksums: arv1 H arv2 H crc32 H ctdb H/BYTES frame450 H|-
AccurateRip v1 and v2, zlib's CRC32 of the track's audio, its piece of the
CTDB disc CRC and AccurateRip's frame 450 sum, over the audio as written
(see leech.inf, CHECKSUMS).
Exit status: 0 done, 1 failed, 2 usage error, 3 grabbed with unverified
stretches. The manual is leech.inf beside the program.
)";
}

}  // namespace leech
