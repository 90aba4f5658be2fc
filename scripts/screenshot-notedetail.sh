#!/usr/bin/env bash
# Pictures of the note screen under Xvfb, light and dark: the screen with its
# checklist progress and folder path, the copied notice, the share menu and the folder picker,
# in docs/screenshots/notedetail-*.png.
# Usage: scripts/screenshot-notedetail.sh [path/to/notedetail_screenshots]
set -euo pipefail
exec bash "$(dirname "$0")/screenshot-tool.sh" "${1:-build/tests/note/notedetail_screenshots}" 60
