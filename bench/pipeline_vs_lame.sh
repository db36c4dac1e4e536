#!/usr/bin/env bash
# Tonvik's whole encoding pipeline against plain command lines: each input
# set goes through Tonvik's real encoding run (pipeline_bench: the launcher,
# l3enc, Qt's timer and event loop, as the main window drives them) with one
# encoder job at a time and with CORES at once, a shell loop of l3enc with
# the same switches, a shell loop of lame and `xargs -P CORES lame`, all at
# 128 kbit/s CBR, REPEATS times each, alternating. Prints the medians and ratios per set, Tonvik's overhead per
# job, its peak memory and the time to add 5,000 files to the encoding
# list, and last a line of key=value pairs to compare before and after:
#
#   overhead_ms  median wait from one encoder's end to the next one's start,
#                one job at a time
#   speedup      Tonvik at one job at a time over Tonvik at CORES jobs at
#                once, 4 x CORES files of 10 s (goal: at least 0.8 x CORES
#                where xargs's own speed-up shows the machine allows it)
#   xargs_speedup  the lame loop over xargs -P CORES lame on the same files
#   vs_xargs     Tonvik at CORES jobs over xargs -P CORES lame, same files
#                (goal: at most 1.05)
#   jobs         the most encoders Tonvik ran at once
#
#   bench/pipeline_vs_lame.sh [BUILD_DIR]   (default: build, else build-bench)
#   REPEATS=1 bench/pipeline_vs_lame.sh     (a quick check; default 3)
#
#
# Not part of CTest: wall times on a shared machine are no test verdict.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
if (($# > 0)); then
  build_dir=$1
elif [[ -x "$repo/build/bin/pipeline_bench" ]]; then
  build_dir=$repo/build
else
  build_dir=$repo/build-bench
fi
repeats=${REPEATS:-3}
cores=$(nproc)
bench="$build_dir/bin/pipeline_bench"
l3enc="$build_dir/bin/l3enc"
for tool in "$bench" "$l3enc"; do
  [[ -x "$tool" ]] || { echo "no $tool: build first (make build)" >&2; exit 1; }
done
command -v lame >/dev/null || { echo "no lame: run scripts/install-deps" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/pipeline-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

# name, file count, seconds per file
sets=("20x10s 20 10" "$((4 * cores))x10s $((4 * cores)) 10" "5x3min 5 180")
vs_xargs_set="$((4 * cores))x10s"

for set in "${sets[@]}"; do
  read -r name count seconds <<<"$set"
  "$bench" wavs "$work/$name" in "$count" "$seconds" >/dev/null
done

source "$repo/bench/encode_timing.sh"

l3enc_loop() {
  local out=$2 start f
  start=$(now)
  for f in "$1"/*.wav; do
    "$l3enc" "$f" "$out/$(basename "$f" .wav).mp3" -wav -br 128000 >/dev/null 2>"$out/stderr.tmp"
  done
  seconds_since "$start"
}

declare -A times overheads
tonvik_lines=()
tonvik_n_lines=()
for ((r = 1; r <= repeats; r++)); do
  for set in "${sets[@]}"; do
    read -r name count seconds <<<"$set"
    for method in tonvik tonvik_n l3enc lame xargs; do
      out="$work/out"
      rm -rf "$out"
      mkdir -p "$out"
      case $method in
        tonvik)
          line=$("$bench" encode "$out" "$work/$name"/*.wav 2>"$work/bench.err") ||
            { cat "$work/bench.err" >&2; exit 1; }
          tonvik_lines+=("set=$name $line")
          t=$(field wall_s "$line")
          overheads[$name]+="$(field overhead_ms "$line") "
          ;;
        tonvik_n)
          line=$("$bench" encode --jobs "$cores" "$out" "$work/$name"/*.wav 2>"$work/bench.err") ||
            { cat "$work/bench.err" >&2; exit 1; }
          tonvik_n_lines+=("set=$name $line")
          t=$(field wall_s "$line")
          ;;
        l3enc) t=$(l3enc_loop "$work/$name" "$out") ;;
        lame) t=$(lame_loop "$work/$name" "$out") ;;
        xargs) t=$(xargs_lame "$work/$name" "$out") ;;
      esac
      check_mp3s "$out" "$count" "$method on $name"
      times[$name,$method]+="$t "
    done
  done
done

add_times=()
for ((r = 1; r <= repeats; r++)); do
  add_times+=("$(field add_ms "$("$bench" add-files 5000)")")
done

med() { tr ' ' '\n' <<<"$1" | grep . | median; }

printf 'Tonvik pipeline vs l3enc and lame: %d cores, median of %d runs, seconds\n' "$cores" "$repeats"
printf 'tonvik: one job at a time; tonvik_N: %d jobs at once\n' "$cores"
printf '%-9s %5s %8s %8s %8s %8s %8s %8s %8s %9s %8s %11s\n' \
  set files tonvik tonvik_N l3enc_lp lame_lp xargs_P tv/l3enc tv/lame tvN/xargs speedup overhead_ms
for set in "${sets[@]}"; do
  read -r name count seconds <<<"$set"
  tv=$(med "${times[$name,tonvik]}")
  tn=$(med "${times[$name,tonvik_n]}")
  l3=$(med "${times[$name,l3enc]}")
  la=$(med "${times[$name,lame]}")
  xa=$(med "${times[$name,xargs]}")
  printf '%-9s %5d %8.3f %8.3f %8.3f %8.3f %8.3f %8s %8s %9s %8s %11.1f\n' "$name" "$count" "$tv" "$tn" "$l3" "$la" \
    "$xa" "$(ratio "$tv" "$l3")" "$(ratio "$tv" "$la")" "$(ratio "$tn" "$xa")" "$(ratio "$tv" "$tn")" \
    "$(med "${overheads[$name]}")"
done

all_overheads=$(printf '%s\n' "${tonvik_lines[@]}" | while read -r l; do field overhead_ms "$l"; done | median)
max_overhead=$(printf '%s\n' "${tonvik_lines[@]}" | while read -r l; do field overhead_max_ms "$l"; done | sort -g | tail -1)
firsts=$(printf '%s\n' "${tonvik_lines[@]}" | while read -r l; do field first_start_ms "$l"; done | median)
tails=$(printf '%s\n' "${tonvik_lines[@]}" | while read -r l; do field last_end_to_idle_ms "$l"; done | median)
peak=$(printf '%s\n' "${tonvik_lines[@]}" | while read -r l; do field tonvik_peak_kib "$l"; done | sort -g | tail -1)
jobs=$(printf '%s\n' "${tonvik_n_lines[@]}" | while read -r l; do field jobs "$l"; done | sort -g | tail -1)
one_job=$(printf '%s\n' "${tonvik_lines[@]}" | while read -r l; do field jobs "$l"; done | sort -g | tail -1)
add_ms=$(printf '%s\n' "${add_times[@]}" | median)
vs_xargs=$(ratio "$(med "${times[$vs_xargs_set,tonvik_n]}")" "$(med "${times[$vs_xargs_set,xargs]}")")
speedup=$(ratio "$(med "${times[$vs_xargs_set,tonvik]}")" "$(med "${times[$vs_xargs_set,tonvik_n]}")")
xargs_speedup=$(ratio "$(med "${times[$vs_xargs_set,lame]}")" "$(med "${times[$vs_xargs_set,xargs]}")")

printf 'Tonvik overhead per job (one encoder exits -> next encoder exec'"'"'d): median %.1f ms, worst %.1f ms\n' \
  "$all_overheads" "$max_overhead"
printf 'Tonvik from Run to the first encoder: median %.1f ms; from the last encoder'"'"'s exit to the run'"'"'s end: median %.1f ms\n' \
  "$firsts" "$tails"
printf 'Tonvik peak memory (VmHWM of pipeline_bench, encoders not counted): %d KiB\n' "$peak"
printf 'Adding 5000 files to the encoding list (MenuItem1OnClick): median %.1f ms\n' "$add_ms"
printf 'On %s: Tonvik at %d jobs is %sx faster than at one (goal %.1f), xargs -P %d lame %sx faster than a lame loop; at %d jobs Tonvik takes %sx the time of xargs (goal 1.05)\n' \
  "$vs_xargs_set" "$cores" "$speedup" "$(awk -v c="$cores" 'BEGIN { print 0.8 * c }')" "$cores" "$xargs_speedup" \
  "$cores" "$vs_xargs"
((one_job == 1)) || echo "warning: the one-job runs had $one_job encoders at once" >&2
echo "overhead_ms=$(printf '%.1f' "$all_overheads") speedup=$speedup xargs_speedup=$xargs_speedup vs_xargs=$vs_xargs jobs=$jobs"
