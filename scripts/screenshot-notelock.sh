#!/usr/bin/env bash
# Pictures of the note lock under Xvfb, light and dark: both stages of the lock
# setup sheet and the locked-note view, in docs/screenshots/lock-*.png.
# Usage: scripts/screenshot-notelock.sh [path/to/notelock_screenshots]
set -euo pipefail
exec bash "$(dirname "$0")/screenshot-tool.sh" "${1:-build/tests/note/notelock_screenshots}" 60
