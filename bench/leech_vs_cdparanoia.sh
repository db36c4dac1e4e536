#!/usr/bin/env bash
# Grabs every track of a generated 10-minute disc image (10 tracks of 60 s)
# with leech, as Tonvik calls it with its default settings, and with
# cd-paranoia (Debian's package cd-paranoia) in the same run, ROUNDS times
# each, alternating; prints the median time of a whole-disc grab for each
# and the ratio leech / cd-paranoia. Goal: at or below 1.00.
# Not part of CTest: timings on a shared machine are only indicative.
#
# usage: bench/leech_vs_cdparanoia.sh [BUILD_DIR] [ROUNDS]
#        LEECH_OPTIONS="-a -o -b100 -w256" bench/leech_vs_cdparanoia.sh   (other options)
set -euo pipefail

build_dir=${1:-build}
rounds=${2:-5}
leech="$build_dir/bin/leech"
make_images="$build_dir/bin/make_disc_images"
for tool in "$leech" "$make_images"; do
  [[ -x "$tool" ]] || { echo "missing $tool: build first (make build)" >&2; exit 1; }
done
command -v cd-paranoia >/dev/null || { echo "cd-paranoia not found: scripts/install-deps" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$make_images" "$work" bench
image="$work/bench.cue"
tracks=10
read -r -a leech_options <<<"${LEECH_OPTIONS:--a -d1 -b27 -r5 -s5 -m3 -j9 -w64}"

now() { date +%s.%N; }

grab_leech() {
  local out=$1
  for ((t = 1; t <= tracks; t++)); do
    "$leech" "$image" t "$t" "$out/Track" "${leech_options[@]}" >/dev/null
  done
}

grab_cdparanoia() {
  local out=$1
  for ((t = 1; t <= tracks; t++)); do
    cd-paranoia -q -d "$image" -w "$t" "$out/cdp_$t.wav" >/dev/null 2>&1
  done
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

leech_times=()
cdp_times=()
for ((r = 1; r <= rounds; r++)); do
  out="$work/round$r"
  mkdir -p "$out"
  start=$(now); grab_leech "$out"; end=$(now)
  leech_times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')")
  start=$(now); grab_cdparanoia "$out"; end=$(now)
  cdp_times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')")
  rm -f "$out"/cdp_*.wav "$out"/Track_*.wav
done

# Same audio from both? (data chunks compared; cd-paranoia guesses the
# byte order, leech fixes it to little-endian)
check="$work/check"
mkdir -p "$check"
"$leech" "$image" t 5 "$check/Track" "${leech_options[@]}" >/dev/null
cd-paranoia -q -d "$image" -w 5 "$check/cdp.wav" >/dev/null 2>&1
if cmp -s <(tail -c 2646000 "$check/Track_05.wav") <(tail -c 2646000 "$check/cdp.wav"); then
  same="yes"
else
  same="no"
fi

leech_median=$(printf '%s\n' "${leech_times[@]}" | median)
cdp_median=$(printf '%s\n' "${cdp_times[@]}" | median)
printf 'leech        median %.3f s  (rounds: %s)\n' "$leech_median" "${leech_times[*]}"
printf 'cd-paranoia  median %.3f s  (rounds: %s)\n' "$cdp_median" "${cdp_times[*]}"
printf 'leech options: %s\n' "${leech_options[*]}"
printf 'ratio leech / cd-paranoia: %s (goal <= 1.00); same audio on track 5: %s\n' \
  "$(awk -v a="$leech_median" -v b="$cdp_median" 'BEGIN { printf "%.2f", a / b }')" "$same"
