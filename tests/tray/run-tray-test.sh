#!/usr/bin/env bash
# Runs the tray test on a private X server twice: with trayer (an XEmbed tray)
# docked at the top right, and without any tray. Stops what it started by pid.
# Usage: run-tray-test.sh path/to/tst_trayicon
set -euo pipefail
test_binary="$1"
for tool in Xvfb trayer xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
done

# shellcheck source=../support/xvfb-display.sh
source "$(dirname "$0")/../support/xvfb-display.sh"
pids=()
stop_all() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  pids=()
  stop_xvfb_displays
}
trap stop_all EXIT

export QT_QPA_PLATFORM=xcb
start_xvfb_display 1280x800x24
trayer --edge top --align right --widthtype request --height 24 --SetDockType true --SetPartialStrut true \
  --transparent false --expand false 2>/dev/null &
pids+=($!)
QUILLET_TRAY_EXPECTED=present "$test_binary"
stop_all

start_xvfb_display 1280x800x24
QUILLET_TRAY_EXPECTED=absent "$test_binary"
