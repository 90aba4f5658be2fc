#!/usr/bin/env bash
# Runs a test on a private X server of its own under the xcb platform, and stops the server after it.
# Usage: run-on-xvfb.sh SIZE program [arguments...]   (SIZE as 1280x800x24)
set -euo pipefail
# shellcheck source=xvfb-display.sh
source "$(dirname "$0")/xvfb-display.sh"
trap stop_xvfb_displays EXIT
size="$1"
shift
start_xvfb_display "$size"
export QT_QPA_PLATFORM=xcb
"$@"
