#!/usr/bin/env bash
# The leak suppressions hide no leak of a module of ours: a module whose static constructor leaks, loaded with
# dlopen, is reported under tests/support/lsan.supp with full unwinding (the stack then holds every dlopen frame of
# the C library, which a suppression naming one of them would match).
# Usage: check-leak-suppressions.sh module-loader leaky-module.so
set -uo pipefail
loader=$1
module=$2
suppressions="$(dirname "$0")/lsan.supp"
fail() { echo "FAIL: $*" >&2; exit 1; }
report=$(ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 \
  LSAN_OPTIONS="suppressions=$suppressions:print_suppressions=0:fast_unwind_on_malloc=0" \
  "$loader" "$module" 2>&1)
status=$?
[ "$status" -ne 0 ] || fail "the module's leak was not reported (status 0): $report"
grep -q "LeakSanitizer: detected memory leaks" <<<"$report" || fail "no leak report: $report"
grep -q "quilletLeakyModuleLoaded" <<<"$report" || fail "the module's leak is not among those reported: $report"
# The report is one a suppression of the C library's dlopen frames would have hidden.
grep -q "_dlerror_run" <<<"$report" || fail "the leak's stack does not run through dlopen: $report"
echo "PASS"
