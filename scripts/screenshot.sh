#!/usr/bin/env bash
# Takes pictures of the main window under Xvfb, in light and dark appearance:
# docs/screenshots/main-light.png and main-dark.png. Each run starts Quillet
# with a fresh temporary data folder whose remembered sidebar entry is the
# tasks view (so the detail column shows its empty state), waits for the
# first paint, lets the application save its own window (QUILLET_SCREENSHOT)
# and quit.
# Usage: scripts/screenshot.sh [path/to/quillet]   (default: build/src/quillet)
set -euo pipefail
cd "$(dirname "$0")/.."
app="${1:-build/src/quillet}"
out="docs/screenshots"
mkdir -p "$out"
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing: run scripts/install-deps.sh" >&2; exit 1; }
[ -x "$app" ] || { echo "$app is not built: run scripts/build.sh" >&2; exit 1; }

for appearance in light dark; do
  home="$(mktemp -d)"
  trap 'rm -rf "$home"' EXIT
  printf '[General]\nlastSidebarSelection=tasks\n' > "$home/Quillet.conf"
  QUILLET_HOME="$home" QUILLET_APPEARANCE="$appearance" QUILLET_SCREENSHOT="$PWD/$out/main-$appearance.png" \
    xvfb-run --auto-servernum --server-args="-screen 0 1400x900x24" \
    timeout 60 "$app"
  rm -rf "$home"
  trap - EXIT
  echo "Wrote $out/main-$appearance.png"
done
