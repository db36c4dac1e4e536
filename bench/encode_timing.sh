# What the encoding benchmarks share, sourced by them: wall clocks, medians
# and ratios, the key=value lines the bench programs print, and lame run the
# two ways a shell user would, one after another and through xargs -P. The
# sourcing script sets `cores`.

now() { date +%s.%N; }
seconds_since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.3f", b - a }'; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# The value of KEY in a line of key=value pairs.
field() { tr ' ' '\n' <<<"$2" | awk -F= -v k="$1" '$1 == k { print $2 }'; }

# Each method encodes every WAV of a set into an empty directory and
# prints its wall time; a method that leaves an MP3 missing stops the bench.
check_mp3s() {
  local out=$1 count=$2 made
  made=$(find "$out" -name '*.mp3' -size +0 | wc -l)
  ((made == count)) || { echo "$3 made $made of $count MP3s" >&2; exit 1; }
}

lame_loop() {
  local out=$2 start f
  start=$(now)
  for f in "$1"/*.wav; do
    lame --quiet -b 128 --cbr "$f" "$out/$(basename "$f" .wav).mp3" >/dev/null
  done
  seconds_since "$start"
}

xargs_lame() {
  local out=$2 start f
  start=$(now)
  for f in "$1"/*.wav; do printf '%s\0%s\0' "$f" "$out/$(basename "$f" .wav).mp3"; done |
    xargs -0 -n 2 -P "${cores:?}" lame --quiet -b 128 --cbr >/dev/null
  seconds_since "$start"
}
