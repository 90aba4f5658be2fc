#!/usr/bin/env bash
# Runs a test within its work limit: $QUILLET_TEST_CPU_SECONDS seconds of processor time (RLIMIT_CPU, for the test and
# for each process it starts). A crowded machine slows a test down without adding to its work, so the limit holds there
# as on an idle one; a test that runs away is ended by the kernel, and one that waits for ever by CTest's own limit.
# Usage: within-work-limit.sh program [arguments...]
set -uo pipefail
if [ -n "${QUILLET_TEST_CPU_SECONDS:-}" ]; then
  # SIGXCPU at the limit; SIGKILL a few seconds later, should that not end the process. The soft limit comes
  # down first: the kernel refuses a hard limit below the soft one in force. A lower limit set by whoever
  # started the tests stays.
  soft=$QUILLET_TEST_CPU_SECONDS
  hard=$((QUILLET_TEST_CPU_SECONDS + 5))
  current_hard=$(ulimit -H -t)
  if [ "$current_hard" != unlimited ] && [ "$current_hard" -lt "$hard" ]; then
    hard=$current_hard
    [ "$soft" -lt "$hard" ] || soft=$hard
  fi
  ulimit -S -t "$soft" || exit 1
  ulimit -H -t "$hard" || exit 1
fi
"$@"
status=$?
if [ "$status" -eq $((128 + $(kill -l XCPU))) ]; then
  echo "The test used up its work limit of ${QUILLET_TEST_CPU_SECONDS} s of processor time." >&2
fi
exit "$status"
