#!/usr/bin/env bash
# Kills Quillet at random moments while it saves, and checks after every kill
# that the store is whole and holds every change Quillet reported as saved.
#
#   scripts/kill-test.sh <path to the quillet binary> [kills]
#
# The number of kills is the second argument, else $QUILLET_KILLS, else 50.
# Quillet runs under the offscreen platform on a fresh data root with
# --save-driver (src/app/SaveDriver.h): it tops the store up to 1,000 notes,
# prints "ready", then saves changes in a loop and prints "saved <id> <rev>"
# after each save that succeeded. Each run is killed with SIGKILL, mostly a
# random moment after "ready", now and then during start-up. After the kill:
# PRAGMA integrity_check must say "ok", and every note must hold at least the
# last revision reported for it. Exits 77 (skipped) when
# $QUILLET_KILL_TEST_SKIP is set, with its text as the reason.
set -euo pipefail

if [ -n "${QUILLET_KILL_TEST_SKIP:-}" ]; then
  echo "kill test skipped: $QUILLET_KILL_TEST_SKIP"
  exit 77
fi
binary=$(realpath "$1")
kills=${2:-${QUILLET_KILLS:-50}}
command -v sqlite3 >/dev/null || { echo "sqlite3 is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }

work=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill -9 "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
export QUILLET_HOME="$work/data" XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
store="$QUILLET_HOME/Quillet.store"
reported="$work/reported"   # every "saved" line of every run
: > "$reported"

fail() {
  echo "FAILED after kill $1 of $kills: $2" >&2
  echo "--- standard error of that run:" >&2
  cat "$work/stderr" >&2 || true
  trap - EXIT
  echo "(files kept in $work)" >&2
  exit 1
}

# Milliseconds to wait after "ready": 0 to 399.
random_ms() { echo $(( RANDOM % 400 )); }

start=$SECONDS
saves=0
for ((kill_number = 1; kill_number <= kills; kill_number++)); do
  out="$work/stdout"
  rm -f "$out" # the previous run's "ready" must not count for this one
  "$binary" --save-driver > "$out" 2> "$work/stderr" &
  pid=$!
  if (( RANDOM % 5 == 0 )); then
    # During start-up: opening the store, loading, seeding.
    sleep "0.$(printf '%03d' $(( RANDOM % 600 )))"
  else
    for ((wait = 0; wait < 600; wait++)); do
      grep -q '^ready' "$out" 2>/dev/null && break
      kill -0 "$pid" 2>/dev/null || fail "$kill_number" "Quillet ended before it was ready"
      sleep 0.05
    done
    grep -q '^ready' "$out" || fail "$kill_number" "Quillet was not ready within 30 s"
    sleep "0.$(printf '%03d' "$(random_ms)")"
  fi
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
  grep '^saved ' "$out" >> "$reported" || true
  [ -f "$store" ] || continue

  # Read-only, so that the next run meets the log and its index as the kill left them.
  integrity=$(sqlite3 -readonly "$store" 'PRAGMA integrity_check;' 2>&1) || fail "$kill_number" "sqlite3: $integrity"
  [ "$integrity" = "ok" ] || fail "$kill_number" "integrity_check: $integrity"
  sqlite3 -readonly -separator ' ' "$store" \
    "SELECT lower(id), CAST(substr(content, 5, instr(content, char(10)) - 5) AS INTEGER) FROM Note;" \
    > "$work/stored" || fail "$kill_number" "the notes could not be read"
  missing=$(awk '
    NR == FNR { stored[$1] = $2; next }
    { id = tolower($2); if (!(id in stored) || stored[id] + 0 < $3 + 0) { print id " reported " $3 " stored " stored[id]; exit } }
  ' "$work/stored" "$reported")
  [ -z "$missing" ] || fail "$kill_number" "a reported save is missing: $missing"
done
saves=$(wc -l < "$reported")
notes=$(sqlite3 -readonly "$store" 'SELECT count(*) FROM Note;')
echo "kill test passed: $kills kills, $saves reported note saves all kept, $notes notes, integrity ok ($((SECONDS - start)) s)"
