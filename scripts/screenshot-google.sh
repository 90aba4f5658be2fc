#!/usr/bin/env bash
# Pictures of the Google section of the settings window and of the meeting banner
# under Xvfb, light and dark, in docs/screenshots/google-*.png and meeting-banner-*.png.
# Usage: scripts/screenshot-google.sh [path/to/google_screenshots]
set -euo pipefail
exec bash "$(dirname "$0")/screenshot-tool.sh" "${1:-build/tests/google/google_screenshots}" 60
