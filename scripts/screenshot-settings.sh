#!/usr/bin/env bash
# Pictures of the five settings tabs and the import mode sheet under Xvfb, light and dark,
# in docs/screenshots/settings-*.png.
# Usage: scripts/screenshot-settings.sh [path/to/settings_screenshots]
set -euo pipefail
exec bash "$(dirname "$0")/screenshot-tool.sh" "${1:-build/tests/settings/settings_screenshots}" 90
