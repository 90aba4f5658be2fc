#!/usr/bin/env bash
# Pictures of the launch's permission alert and of the hover bubble (a whole-screen grab) under
# Xvfb, light and dark, in docs/screenshots/launch-*.png.
# Usage: scripts/screenshot-launch.sh [path/to/launch_screenshots]
set -euo pipefail
exec bash "$(dirname "$0")/screenshot-tool.sh" "${1:-build/tests/app/launch_screenshots}" 60
