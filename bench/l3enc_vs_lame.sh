#!/usr/bin/env bash
# Encodes one generated 60-second stereo WAV at 128 kbps with l3enc and with
# the lame command-line program, several runs each, and prints the median
# wall time of each and their ratio. Both sit on the same libmp3lame, so the
# ratio measures what l3enc's front end adds; the goal is 1.00 or below.
#
#   bench/l3enc_vs_lame.sh [BUILD_DIR] [RUNS]     (defaults: build, 7)
#
# Not part of CTest: wall times on a shared machine are no test verdict.
set -euo pipefail

build_dir=${1:-build}
runs=${2:-7}
l3enc="$build_dir/bin/l3enc"
[[ -x "$l3enc" ]] || { echo "no $l3enc: build first (make build)" >&2; exit 1; }
command -v lame >/dev/null || { echo "no lame: run scripts/install-deps" >&2; exit 1; }
# perl (perl-base) and awk are part of every Debian system.
command -v perl >/dev/null || { echo "no perl to generate the input" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/l3enc-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

# 60 s of 44.1 kHz 16-bit stereo: two tones with a slow sweep, so the
# psychoacoustic model has something to do.
perl -e '
  my ($rate, $secs) = (44100, 60);
  my $frames = $rate * $secs;
  my $bytes = $frames * 4;
  print "RIFF", pack("V", 36 + $bytes), "WAVE";
  print "fmt ", pack("VvvVVvv", 16, 1, 2, $rate, $rate * 4, 4, 16);
  print "data", pack("V", $bytes);
  my $pi2 = 8 * atan2(1, 1);
  for (my $i = 0; $i < $frames; $i += 4410) {
    my $block = "";
    for my $j ($i .. $i + 4409) {
      my $t = $j / $rate;
      my $l = 9000 * sin($pi2 * (440 + 200 * sin($t / 3)) * $t) + 3000 * sin($pi2 * 3100 * $t);
      my $r = 9000 * sin($pi2 * 660 * $t) + 3000 * sin($pi2 * (5000 + 900 * sin($t)) * $t);
      $block .= pack("s<s<", $l, $r);
    }
    print $block;
  }' > "$work/in.wav"

# Wall time of one command in seconds, its output thrown away.
time_once() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f\n", b - a }' 
}

median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

l3enc_times=()
lame_times=()
# Alternate the two so that a noisy moment on the machine hits both alike.
for ((i = 0; i < runs; ++i)); do
  l3enc_times+=("$(time_once "$l3enc" "$work/in.wav" "$work/l3enc.mp3" -wav -br 128000)")
  lame_times+=("$(time_once lame --quiet -b 128 --cbr "$work/in.wav" "$work/lame.mp3")")
done

l3enc_median=$(printf '%s\n' "${l3enc_times[@]}" | median)
lame_median=$(printf '%s\n' "${lame_times[@]}" | median)
printf 'l3enc: median %.3f s over %d runs\n' "$l3enc_median" "$runs"
printf 'lame:  median %.3f s over %d runs\n' "$lame_median" "$runs"
awk -v a="$l3enc_median" -v b="$lame_median" 'BEGIN { printf "l3enc / lame: %.2f (goal: 1.00 or below)\n", a / b }' 
