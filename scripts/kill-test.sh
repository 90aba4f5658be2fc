#!/usr/bin/env bash
# Kills Quillet at random moments while it saves, and checks after every kill
# that the store is whole and holds every change Quillet reported as saved.
#
#   scripts/kill-test.sh <path to the quillet binary> [kills]
#   scripts/kill-test.sh --typing <path to the quillet binary> [kills]
#   scripts/kill-test.sh --deletion <path to the quillet binary> [kills]
#
# The number of kills is the last argument, else $QUILLET_KILLS, else 50
# (else 6 with --typing, 8 with --deletion).
# Quillet runs under the offscreen platform on a fresh data root with
# --save-driver (src/app/SaveDriver.h): it tops the store up to 1,000 notes,
# prints "ready", then saves changes in a loop and prints "saved <id> <rev>"
# after each save that succeeded. Each run is killed with SIGKILL, mostly a
# random moment after "ready", now and then during start-up. After the kill:
# PRAGMA integrity_check must say "ok", and every note must hold at least the
# last revision reported for it.
#
# With --typing, Quillet runs with --typing-driver (src/app/widgets/TypingDriver.h)
# instead: it opens a new note and types into its editor one key every 60 ms,
# never pausing, printing "typed <keys> <ms since the epoch>" after each key.
# Each run is killed 1 to 6 s into the typing. After the kill the note must
# hold a prefix of what was typed, and every key typed more than the editor's
# longest write-back wait (2 s) plus $QUILLET_TYPING_SLACK_MS (default 700 ms,
# for the save and a busy machine) before the kill. Prints the largest loss.
#
# With --deletion, Quillet runs with --deletion-driver (src/app/DeletionDriver.h):
# once the start's sweep of attachment copies has ended it prints how many
# files in Documents/Attachments no stored attachment names (which must be 0),
# then makes a note with three attached files, saves its deletion and prints
# "deleted", and removes the files 250 ms apart. Each run is killed 10 to 339 ms
# after that line, leaving any number of the files behind; the next start must
# take them. Prints how many kills left files behind.
#
# Exits 77 (skipped) when $QUILLET_KILL_TEST_SKIP is set, with its text as the reason.
set -euo pipefail

typing=false
deletion=false
if [ "${1:-}" = "--typing" ]; then
  typing=true
  shift
elif [ "${1:-}" = "--deletion" ]; then
  deletion=true
  shift
fi

if [ -n "${QUILLET_KILL_TEST_SKIP:-}" ]; then
  echo "kill test skipped: $QUILLET_KILL_TEST_SKIP"
  exit 77
fi
binary=$(realpath "$1")
if $typing; then
  kills=${2:-${QUILLET_KILLS:-6}}
elif $deletion; then
  kills=${2:-${QUILLET_KILLS:-8}}
else
  kills=${2:-${QUILLET_KILLS:-50}}
fi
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

now_ms() { date +%s%3N; }

# Starts Quillet with the given option and waits for its "ready" line.
start_and_wait() {
  local kill_number=$1 option=$2
  out="$work/stdout"
  rm -f "$out" # the previous run's "ready" must not count for this one
  "$binary" "$option" > "$out" 2> "$work/stderr" &
  pid=$!
  # However long a crowded machine makes the start; CTest's limit ends a start that never comes.
  until grep -q '^ready' "$out" 2>/dev/null; do
    kill -0 "$pid" 2>/dev/null || fail "$kill_number" "Quillet ended before it was ready"
    sleep 0.05
  done
}

stop_hard() {
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
}

check_integrity() {
  local integrity
  integrity=$(sqlite3 -readonly "$store" 'PRAGMA integrity_check;' 2>&1) || fail "$1" "sqlite3: $integrity"
  [ "$integrity" = "ok" ] || fail "$1" "integrity_check: $integrity"
}

if $typing; then
  max_wait_ms=2000 # NotesTextEditor::MaxWriteBackWait
  limit_ms=$(( max_wait_ms + ${QUILLET_TYPING_SLACK_MS:-700} ))
  start=$SECONDS
  worst=0
  losses=""
  for ((kill_number = 1; kill_number <= kills; kill_number++)); do
    start_and_wait "$kill_number" --typing-driver
    note=$(awk '/^ready / { print tolower($2); exit }' "$out")
    # Typing for 1 to 6 s.
    sleep "$(( 1 + RANDOM % 5 )).$(printf '%03d' $(( RANDOM % 1000 )))"
    killed_at=$(now_ms)
    stop_hard
    check_integrity "$kill_number"
    # The stored body in hexadecimal UTF-8, against what was typed (letters, spaces, line breaks).
    stored=$(sqlite3 -readonly "$store" "SELECT hex(CAST(content AS BLOB)) FROM Note WHERE lower(id) = '$note';") \
      || fail "$kill_number" "the typed note could not be read"
    result=$(awk -v stored="$stored" -v killed="$killed_at" -v keys="$(grep -c '^typed ' "$out" || true)" '
      BEGIN { n = length(stored) / 2 }
      /^typed / { at[$2] = $3 }
      END {
        if (keys == 0) { print "ok 0 0 0"; exit }
        # The text the driver types: five-letter words, a line break after every eighth.
        expected = ""
        for (i = 0; i < n && i < keys + 1; i++) {
          word = int(i / 6)
          if (i % 6 < 5) code = 97 + (word * 7 + i % 6) % 26
          else code = (word % 8 == 7) ? 10 : 32
          expected = expected sprintf("%02X", code)
        }
        if (substr(expected, 1, length(stored)) != stored || n > keys + 1) { print "mismatch " n " " keys " 0"; exit }
        # The first key the store lacks, and how long before the kill it was typed.
        loss = n >= keys ? 0 : killed - at[n + 1]
        print "ok " n " " keys " " loss
      }' "$out")
    read -r verdict stored_keys typed_keys loss <<< "$result"
    [ "$verdict" = "ok" ] || fail "$kill_number" "the note holds $stored_keys characters that are not what was typed ($typed_keys keys)"
    (( loss <= limit_ms )) || fail "$kill_number" "the store lacks keys typed $loss ms before the kill ($stored_keys of $typed_keys kept; limit $limit_ms ms)"
    (( loss > worst )) && worst=$loss
    losses="$losses $loss"
  done
  echo "typing kill test passed: $kills kills while typing without a pause, losses (ms before the kill):$losses; largest $worst ms, limit $limit_ms ms ($((SECONDS - start)) s)"
  exit 0
fi

if $deletion; then
  attachments="$QUILLET_HOME/Documents/Attachments"
  start=$SECONDS
  left=0
  # One run more than kills: the last one only shows that the previous kill's files went.
  for ((kill_number = 1; kill_number <= kills + 1; kill_number++)); do
    start_and_wait "$kill_number" --deletion-driver
    read -r _ _ _ orphans < <(grep -m1 '^swept ' "$out") || fail "$kill_number" "no sweep was reported"
    [ "$orphans" = 0 ] || fail "$kill_number" "$orphans attachment files no stored attachment names outlived the start"
    if (( kill_number > kills )); then
      stop_hard
      break
    fi
    until grep -q '^deleted' "$out"; do
      kill -0 "$pid" 2>/dev/null || fail "$kill_number" "Quillet ended before a deletion was saved"
      sleep 0.05
    done
    sleep "0.$(printf '%03d' $(( 10 + RANDOM % 330 )))"
    stop_hard
    check_integrity "$kill_number"
    stored=$(sqlite3 -readonly "$store" 'SELECT localPath FROM Attachment;') || fail "$kill_number" "sqlite3: $stored"
    for file in "$attachments"/*; do
      if [ -f "$file" ] && ! grep -qxF "Attachments/${file##*/}" <<< "$stored"; then
        left=$((left + 1))
        break
      fi
    done
    # The sweep takes only files written a second or more before its start (file times are coarse).
    sleep 1.1
  done
  echo "deletion kill test passed: $kills kills after a deletion was saved, $left left files behind, all taken at the next start ($((SECONDS - start)) s)"
  exit 0
fi

start=$SECONDS
saves=0
for ((kill_number = 1; kill_number <= kills; kill_number++)); do
  if (( RANDOM % 5 == 0 )); then
    # During start-up: opening the store, loading, seeding.
    out="$work/stdout"
    rm -f "$out"
    "$binary" --save-driver > "$out" 2> "$work/stderr" &
    pid=$!
    sleep "0.$(printf '%03d' $(( RANDOM % 600 )))"
  else
    start_and_wait "$kill_number" --save-driver
    sleep "0.$(printf '%03d' "$(random_ms)")"
  fi
  stop_hard
  grep '^saved ' "$out" >> "$reported" || true
  [ -f "$store" ] || continue

  # Read-only, so that the next run meets the log and its index as the kill left them.
  check_integrity "$kill_number"
  # A kill early in the first start-up can come before the tables are made:
  # nothing can have been saved then, and the next start makes them.
  tables=$(sqlite3 -readonly "$store" "SELECT count(*) FROM sqlite_master WHERE name = 'Note';") \
    || fail "$kill_number" "sqlite3: $tables"
  if [ "$tables" = 0 ]; then
    [ -s "$reported" ] && fail "$kill_number" "the store has no notes table after reported saves"
    continue
  fi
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
