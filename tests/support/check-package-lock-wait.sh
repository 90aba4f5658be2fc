#!/usr/bin/env bash
# Checks that the install step (scripts/install-deps.sh) waits for a package manager that holds its lock, and
# says so, rather than ending at apt-get's first refusal; and that any other refusal still ends it at once.
# Runs the script against stand-ins for dpkg-query (every package missing), apt-get (refusing for its lock a
# given number of times, or with another error) and sleep (no time passes).
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
ln -s /bin/false "$work/bin/dpkg-query"
printf '#!/usr/bin/env bash\nexec "$@"\n' > "$work/bin/sudo"
printf '#!/usr/bin/env bash\necho "$*" >> "%s/slept"\n' "$work" > "$work/bin/sleep"
cat > "$work/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "$*" >> "$STUB_LOG/calls"
if [ "$(grep -c . "$STUB_LOG/calls")" -le "$STUB_LOCKED_CALLS" ]; then
  echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
  exit 100
fi
if [ -n "$STUB_OTHER_ERROR" ]; then
  echo "E: Unable to locate package $STUB_OTHER_ERROR" >&2
  exit 100
fi
STUB
chmod +x "$work/bin/apt-get" "$work/bin/sudo" "$work/bin/sleep"

failed=0
# locked calls, another error, wanted status, wanted apt-get calls, wanted waits told
check() {
  local name="$1" locked="$2" other="$3" status_wanted="$4" calls_wanted="$5" told_wanted="$6"
  rm -f "$work/calls" "$work/slept"
  local status=0 output
  output="$(PATH="$work/bin:$PATH" STUB_LOG="$work" STUB_LOCKED_CALLS="$locked" STUB_OTHER_ERROR="$other" \
    QUILLET_APT_LOCK_WAIT=60 bash "$source_dir/scripts/install-deps.sh" 2>&1)" || status=$?
  local calls told
  calls="$(grep -c . "$work/calls" 2>/dev/null || true)"
  told="$(grep -c "waiting for it to finish" <<< "$output" || true)"
  if [ "$status" != "$status_wanted" ] || [ "$calls" != "$calls_wanted" ] || [ "$told" != "$told_wanted" ]; then
    echo "FAIL $name: status $status (wanted $status_wanted), apt-get calls $calls (wanted $calls_wanted)," \
      "waits told $told (wanted $told_wanted)"
    echo "$output" | tail -n 5
    failed=1
  else
    echo "PASS $name"
  fi
  if grep -qv -- "-o DPkg::Lock::Timeout=60" "$work/calls"; then
    echo "FAIL $name: an apt-get call does not wait for the package lock:"
    grep -v -- "-o DPkg::Lock::Timeout=60" "$work/calls"
    failed=1
  fi
}
check "nothing holds the lock" 0 "" 0 2 0
check "the list's lock held twice" 2 "" 0 4 2
check "the lock held past the wait" 100 "" 100 7 6
check "another refusal ends at once" 0 "quillet-lock" 100 1 0
exit "$failed"
