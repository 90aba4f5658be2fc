#!/usr/bin/env bash
# Pictures of the note screen under Xvfb, light and dark: the screen with its
# checklist progress and folder path, the share menu and the folder picker,
# in docs/screenshots/notedetail-*.png.
# Usage: scripts/screenshot-notedetail.sh [path/to/notedetail_screenshots]
set -euo pipefail
cd "$(dirname "$0")/.."
tool="${1:-build/tests/note/notedetail_screenshots}"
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
