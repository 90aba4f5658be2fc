#!/usr/bin/env bash
# Runs the tray test on a private X server twice: with trayer (an XEmbed tray)
# docked at the top right, and without any tray. Stops what it started by pid.
# Usage: run-tray-test.sh path/to/tst_trayicon
set -euo pipefail
test_binary="$1"
for tool in Xvfb trayer xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
done

pids=()
stop_all() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  pids=()
}
trap stop_all EXIT

start_display() {
  local fd_file
  fd_file="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$fd_file" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$fd_file" ] && break; sleep 0.05; done
  export DISPLAY=":$(head -n1 "$fd_file")"
  rm -f "$fd_file"
}

export QT_QPA_PLATFORM=xcb
start_display
trayer --edge top --align right --widthtype request --height 24 --SetDockType true --SetPartialStrut true \
  --transparent false --expand false 2>/dev/null &
pids+=($!)
QUILLET_TRAY_EXPECTED=present "$test_binary"
stop_all

start_display
QUILLET_TRAY_EXPECTED=absent "$test_binary"
