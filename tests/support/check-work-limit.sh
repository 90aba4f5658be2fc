#!/usr/bin/env bash
# The work limit holds: a program that spins is ended at its seconds of processor time, told as such, and the
# hard limit (a few seconds later) is in force too, whatever limits the caller's shell had.
set -uo pipefail
here=$(dirname "$0")
fail() { echo "FAIL: $*" >&2; exit 1; }
limits=$(QUILLET_TEST_CPU_SECONDS=7 bash "$here/within-work-limit.sh" bash -c 'echo "$(ulimit -S -t) $(ulimit -H -t)"' 2>&1)
[ "$limits" = "7 12" ] || fail "limits in force: '$limits', expected '7 12'"
# A caller whose hard limit is already lower keeps it.
limits=$( (ulimit -t 5; QUILLET_TEST_CPU_SECONDS=7 bash "$here/within-work-limit.sh" bash -c 'echo "$(ulimit -S -t) $(ulimit -H -t)"') 2>&1)
[ "$limits" = "5 5" ] || fail "limits under a lower hard limit: '$limits', expected '5 5'"
told=$(QUILLET_TEST_CPU_SECONDS=1 bash "$here/within-work-limit.sh" bash -c 'while :; do :; done' 2>&1)
status=$?
[ "$status" -eq $((128 + $(kill -l XCPU))) ] || fail "a spinning program ended with $status"
grep -q "used up its work limit of 1 s" <<<"$told" || fail "not told: $told"
echo "PASS"
