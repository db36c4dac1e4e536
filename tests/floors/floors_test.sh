#!/usr/bin/env bash
# scripts/check-floors passes the checkout and a small tree that keeps the
# order, and fails a tree with one include of each kind against it, naming
# every one.
set -uo pipefail
check=$1
checkout=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
source_file() { mkdir -p "$scratch/$1"; printf '%s\n' "${@:3}" >"$scratch/$1/$2"; }

"$check" "$checkout" >"$scratch/out" 2>&1 || fail "the checkout breaks the order: $(cat "$scratch/out")"

# Downward, within a folder, generated form headers and system headers.
source_file base text.cpp '#include "base/text.h"' '#include <string>'
source_file widgets lamp.cpp '#include "base/run_seams.h"'
source_file cdgrab form.cpp '#include "cdgrab/form.h"' '#include "ui_form.h"' '#include "encoding/run.h"' \
  '#include "tools/leech/names.h"' '#include "settings/model.h"'
source_file app main.cpp '#include "cdgrab/form.h"' '#include "widgets/lamp.h"'
"$check" "$scratch" >"$scratch/out" 2>&1 || fail "a tree in order failed: $(cat "$scratch/out")"

source_file settings model.cpp '#include "settings/model.h"' '  #  include "sessions/launcher.h"'
source_file encoding run.cpp '#include "tools/l3enc/names.h"'
source_file base text.cpp '#include "tests/temp_dir.h"'
source_file sessions launcher.cpp '#include "../encoding/run.h"'
"$check" "$scratch" >"$scratch/out" 2>&1 && fail "a tree against the order passed"
for fault in 'settings/model.cpp:2: settings (floor 3) includes "sessions/launcher.h" from sessions (floor 4)' \
  'encoding/run.cpp:1: encoding (floor 6) includes "tools/l3enc/names.h" from tools (floor 6)' \
  'base/text.cpp:1: base (floor 1) includes "tests/temp_dir.h" from tests (floor 10)' \
  'sessions/launcher.cpp:1: includes "../encoding/run.h" by a relative path; name its folder' \
  'check-floors: 4 include(s) against the order of the floors'; do
  grep -qxF "$fault" "$scratch/out" || fail "not said: $fault; said: $(cat "$scratch/out")"
done

((failed == 0)) && echo "check-floors: 3 passed, 0 failed"
exit "$failed"
