#!/usr/bin/env bash
# Tonvik's real main window against plain command lines: gui_bench makes
# the real TMainForm on Qt's xcb platform under a private Xvfb, with the
# real session launcher and l3enc and the default session settings ("VIO -
# Window", "ForeGround"), adds the WAVs through "Add File On List", sets
# 128 kbit/s and "MS RIFF input", leaves erasing off, clicks Run and lets
# the event loop run until the run is idle. Each set is also encoded by
# lame at 128 kbit/s CBR, REPEATS times each, alternating; medians. The
# last line holds key=value pairs to compare before and after:
#
#   gui_vs_xargs  the window at CORES jobs over xargs -P CORES lame,
#                 4 x CORES files of 10 s (goal: at most 1.10)
#   gui_vs_loop   the window at one job over a shell loop of lame,
#                 20 files of 10 s (goal: at most 1.05)
#   ui_ms_per_job_5000  Tonvik's own CPU time (getrusage RUSAGE_SELF of
#                 the window's process, its encoders not counted) from Run
#                 to idle, per job, 5000 files of 1 s at CORES jobs
#   ui_ms_per_job_20    the same with 20 files of 1 s (goal: the 5000
#                 figure within 1.2 x this one: a long list costs each job
#                 nothing more)
#   long_vs_xargs the window's time on the 5000 files over xargs -P CORES
#                 lame on them (goal: at most 1.5)
#   jobs          the most encoders the window ran at once
#
# The window's sessions are started as the program starts them, each
# shown in a session window of Tonvik's own.
#
#   bench/gui_vs_lame.sh [BUILD_DIR]   (default: build, else build-bench)
#   REPEATS=1 bench/gui_vs_lame.sh     (a quick check; default 3)
#
# Not part of CTest: wall times on a shared machine are no test verdict.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
if (($# > 0)); then
  build_dir=$(cd "$1" && pwd)
elif [[ -x "$repo/build/bin/gui_bench" ]]; then
  build_dir=$repo/build
else
  build_dir=$repo/build-bench
fi
repeats=${REPEATS:-3}
cores=$(nproc)
bin="$build_dir/bin"
for tool in gui_bench pipeline_bench l3enc; do
  [[ -x "$bin/$tool" ]] || { echo "no $bin/$tool: build first (make build)" >&2; exit 1; }
done
command -v lame >/dev/null || { echo "no lame: run scripts/install-deps" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "no Xvfb: run scripts/install-deps" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/gui-bench-XXXXXX")
xvfb_pid=
cleanup() {
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A display of our own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for ((i = 0; i < 100; i++)); do
  [[ -s "$work/display" ]] && break
  sleep 0.1
done
[[ -s "$work/display" ]] || { echo "Xvfb did not start" >&2; exit 1; }
display=":$(head -1 "$work/display")"

# name, file count, seconds per file, the window's jobs, the lame method
sets=("$((4 * cores))x10s $((4 * cores)) 10 $cores xargs" "20x10s 20 10 1 lame"
      "20x1s 20 1 $cores none" "5000x1s 5000 1 $cores xargs")

for set in "${sets[@]}"; do
  read -r name count seconds _ _ <<<"$set"
  "$bin/pipeline_bench" wavs "$work/$name" in "$count" "$seconds" >/dev/null
done

source "$repo/bench/encode_timing.sh"
med() { tr ' ' '\n' <<<"$1" | grep . | median; }

gui_run() {
  local line
  line=$(DISPLAY=$display QT_QPA_PLATFORM=xcb "$bin/gui_bench" run --jobs "$2" "$3" "$1" \
    2>"$work/gui.err") || { cat "$work/gui.err" >&2; exit 1; }
  echo "$line"
}

declare -A times cpus jobs_seen
for ((r = 1; r <= repeats; r++)); do
  for set in "${sets[@]}"; do
    read -r name count seconds jobs method <<<"$set"
    for how in gui "$method"; do
      [[ $how == none ]] && continue
      out="$work/out"
      rm -rf "$out"
      mkdir -p "$out"
      case $how in
        gui)
          line=$(gui_run "$work/$name" "$jobs" "$out")
          t=$(field wall_s "$line")
          cpus[$name]+="$(field ui_ms_per_job "$line") "
          jobs_seen[$name]+="$(field jobs "$line") "
          out="$out/mp3"
          ;;
        lame) t=$(lame_loop "$work/$name" "$out") ;;
        xargs) t=$(xargs_lame "$work/$name" "$out") ;;
      esac
      check_mp3s "$out" "$count" "$how on $name"
      times[$name,$how]+="$t "
    done
  done
done

printf 'Tonvik main window vs lame: %d cores, median of %d runs, seconds\n' "$cores" "$repeats"
printf '%-9s %5s %5s %9s %9s %8s %14s\n' set files jobs window lame ratio ui_ms_per_job
for set in "${sets[@]}"; do
  read -r name count seconds jobs method <<<"$set"
  gui=$(med "${times[$name,gui]}")
  if [[ $method == none ]]; then lame_t=-; r=-; else lame_t=$(med "${times[$name,$method]}"); r=$(ratio "$gui" "$lame_t"); fi
  printf '%-9s %5d %5d %9.3f %9s %8s %14.3f\n' "$name" "$count" "$jobs" "$gui" "$lame_t" "$r" "$(med "${cpus[$name]}")"
done

big="$((4 * cores))x10s"
gui_vs_xargs=$(ratio "$(med "${times[$big,gui]}")" "$(med "${times[$big,xargs]}")")
gui_vs_loop=$(ratio "$(med "${times[20x10s,gui]}")" "$(med "${times[20x10s,lame]}")")
long_vs_xargs=$(ratio "$(med "${times[5000x1s,gui]}")" "$(med "${times[5000x1s,xargs]}")")
ui_5000=$(med "${cpus[5000x1s]}")
ui_20=$(med "${cpus[20x1s]}")
jobs=$(tr ' ' '\n' <<<"${jobs_seen[$big]}" | grep . | sort -g | tail -1)
printf 'Goals: gui_vs_xargs <= 1.10, gui_vs_loop <= 1.05, ui_ms_per_job_5000 <= 1.2 x ui_ms_per_job_20 (%s), long_vs_xargs <= 1.5\n' \
  "$(awk -v a="$ui_20" 'BEGIN { printf "%.3f", 1.2 * a }')"
echo "gui_vs_xargs=$gui_vs_xargs gui_vs_loop=$gui_vs_loop ui_ms_per_job_5000=$ui_5000 ui_ms_per_job_20=$ui_20" \
  "long_vs_xargs=$long_vs_xargs jobs=$jobs"
