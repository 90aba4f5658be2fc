#!/usr/bin/env bash
# Pictures of the offer to take notes when a conversation is heard, under Xvfb,
# light and dark, English and Spanish, in docs/screenshots/conversation-banner-*.png.
# Usage: scripts/screenshot-conversationbanner.sh [path/to/conversationbanner_screenshots]
set -euo pipefail
exec bash "$(dirname "$0")/screenshot-tool.sh" "${1:-build/tests/transcription/conversationbanner_screenshots}" 60
