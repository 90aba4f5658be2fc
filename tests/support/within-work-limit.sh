#!/usr/bin/env bash
# Runs a test within its work limit: $QUILLET_TEST_CPU_SECONDS seconds of processor time (RLIMIT_CPU, for the test and
# for each process it starts). A crowded machine slows a test down without adding to its work, so the limit holds there
# as on an idle one; a test that runs away is ended by the kernel, and one that waits for ever by CTest's own limit.
# Usage: within-work-limit.sh program [arguments...]
set -uo pipefail
if [ -n "${QUILLET_TEST_CPU_SECONDS:-}" ]; then
  # SIGXCPU at the limit; SIGKILL a few seconds later, should that not end the process.
  ulimit -H -t "$((QUILLET_TEST_CPU_SECONDS + 5))"
  ulimit -S -t "$QUILLET_TEST_CPU_SECONDS"
fi
"$@"
status=$?
if [ "$status" -eq $((128 + $(kill -l XCPU))) ]; then
  echo "The test used up its work limit of ${QUILLET_TEST_CPU_SECONDS} s of processor time." >&2
fi
exit "$status"
