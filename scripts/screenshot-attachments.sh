#!/usr/bin/env bash
# Pictures of attaching files to a note under Xvfb, light and dark: the alert
# naming refused files and the import card over the main window mid-import, in
# docs/screenshots/attachments-*.png. The AI is a fake on 127.0.0.1.
# Usage: scripts/screenshot-attachments.sh [path/to/attachments_screenshots]
set -euo pipefail
exec bash "$(dirname "$0")/screenshot-tool.sh" "${1:-build/tests/attachments/attachments_screenshots}" 120
