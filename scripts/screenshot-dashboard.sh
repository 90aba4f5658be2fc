#!/usr/bin/env bash
# Pictures of the home screen under Xvfb, light and dark: the dashboard with sample
# notes, tasks and events, and its add-widget sheet, in docs/screenshots/dashboard-*.png.
# Usage: scripts/screenshot-dashboard.sh [path/to/dashboard_screenshots]
set -euo pipefail
cd "$(dirname "$0")/.."
tool="${1:-build/tests/dashboard/dashboard_screenshots}"
out="docs/screenshots"
mkdir -p "$out"
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing: run scripts/install-deps.sh" >&2; exit 1; }
[ -x "$tool" ] || { echo "$tool is not built: run scripts/build.sh" >&2; exit 1; }

for appearance in light dark; do
  home="$(mktemp -d)"
  QUILLET_HOME="$home" QUILLET_APPEARANCE="$appearance" \
    xvfb-run --auto-servernum --server-args="-screen 0 1400x900x24" \
    timeout 60 "$tool" "$PWD/$out" "$appearance"
  rm -rf "$home"
done
