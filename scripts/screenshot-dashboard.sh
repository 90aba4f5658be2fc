#!/usr/bin/env bash
# Pictures of the home screen under Xvfb, light and dark: the dashboard with sample
# notes, tasks and events, and its add-widget sheet, in docs/screenshots/dashboard-*.png.
# Usage: scripts/screenshot-dashboard.sh [path/to/dashboard_screenshots]
set -euo pipefail
exec bash "$(dirname "$0")/screenshot-tool.sh" "${1:-build/tests/dashboard/dashboard_screenshots}" 60
