#!/usr/bin/env bash
# Runs a test on a private X server of its own under the xcb platform, and stops the server after it.
# Usage: run-on-xvfb.sh [--max-big-request N] SIZE program [arguments...]   (SIZE as 1280x800x24)
# --max-big-request N: the largest request the server takes is N times 4 MiB (Xvfb's -maxbigreqsize; 16 MiB
# otherwise, as Xorg's).
set -euo pipefail
# shellcheck source=xvfb-display.sh
source "$(dirname "$0")/xvfb-display.sh"
trap stop_xvfb_displays EXIT
options=()
if [ "$1" = "--max-big-request" ]; then
  options=(-maxbigreqsize "$2")
  shift 2
fi
size="$1"
shift
start_xvfb_display "$size" "${options[@]}"
export QT_QPA_PLATFORM=xcb
"$@"
