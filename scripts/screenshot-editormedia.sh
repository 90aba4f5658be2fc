#!/usr/bin/env bash
# Pictures of a note with a picture, a video card and its open transcripts panel,
# and of the image preview, under Xvfb, light and dark, in docs/screenshots/editor-*.png.
# Usage: scripts/screenshot-editormedia.sh [path/to/editormedia_screenshots]
set -euo pipefail
exec bash "$(dirname "$0")/screenshot-tool.sh" "${1:-build/tests/editor/editormedia_screenshots}" 60
