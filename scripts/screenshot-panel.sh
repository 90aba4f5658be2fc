#!/usr/bin/env bash
# Pictures of the assistant panel under Xvfb, light and dark: minimised, the conversation
# with messages, a reply of several blocks, the loading row, the transcription tab with turns
# and the offer to summarise a saved recording, in docs/screenshots/panel-*.png.
# Usage: scripts/screenshot-panel.sh [path/to/panel_screenshots]
set -euo pipefail
exec bash "$(dirname "$0")/screenshot-tool.sh" "${1:-build/tests/chat/panel_screenshots}" 60
