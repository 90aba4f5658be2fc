#!/usr/bin/env bash
# Pictures of the assistant panel under Xvfb, light and dark: minimised, the conversation
# with messages and the transcription tab with turns, in docs/screenshots/panel-*.png.
# Usage: scripts/screenshot-panel.sh [path/to/panel_screenshots]
set -euo pipefail
exec bash "$(dirname "$0")/screenshot-tool.sh" "${1:-build/tests/chat/panel_screenshots}" 60
