#!/usr/bin/env bash
# scripts/run-suite passes a clean run's status through, and fails a run
# that left a process behind in a session of its own, names it and ends it.
set -uo pipefail
run_suite=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

TONVIK_SUITE_GRACE=1 "$run_suite" "$scratch" true >"$scratch/out" 2>&1 || fail "a clean run failed: $(cat "$scratch/out")"
[[ -s $scratch/out ]] && fail "a clean run said: $(cat "$scratch/out")"
TONVIK_SUITE_GRACE=1 "$run_suite" "$scratch" false >"$scratch/out" 2>&1 && fail "a failed run passed"

# The straggler leaves the run's session, as the encoder's sessions do.
TONVIK_SUITE_GRACE=1 "$run_suite" "$scratch" \
  sh -c 'setsid sh -c "echo \$\$ >straggler; exec sleep 600" & while [ ! -s straggler ]; do sleep 0.1; done' \
  >"$scratch/out" 2>&1 && fail "a run that left a process passed"
pid=$(cat "$scratch/straggler")
grep -q "^  $pid: sleep 600$" "$scratch/out" || fail "the straggler $pid is not named: $(cat "$scratch/out")"
for _ in $(seq 50); do
  state=$(sed 's/.*) \(.\).*/\1/' "/proc/$pid/stat" 2>/dev/null)
  [[ -z $state || $state == Z ]] && break
  sleep 0.1
done
[[ -z $state || $state == Z ]] || { fail "the straggler $pid still runs"; kill "$pid"; }

((failed == 0)) && echo "run-suite: 3 passed, 0 failed"
exit "$failed"
