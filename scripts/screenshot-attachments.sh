#!/usr/bin/env bash
# Pictures of attaching files to a note under Xvfb, light and dark: the alert
# naming refused files and the import card over the main window mid-import, in
# docs/screenshots/attachments-*.png. The AI is a fake on 127.0.0.1.
# Usage: scripts/screenshot-attachments.sh [path/to/attachments_screenshots]
set -euo pipefail
cd "$(dirname "$0")/.."
tool="${1:-build/tests/attachments/attachments_screenshots}"
out="docs/screenshots"
mkdir -p "$out"
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing: run scripts/install-deps.sh" >&2; exit 1; }
[ -x "$tool" ] || { echo "$tool is not built: run scripts/build.sh" >&2; exit 1; }

for appearance in light dark; do
  home="$(mktemp -d)"
  QUILLET_HOME="$home" QUILLET_APPEARANCE="$appearance" \
    xvfb-run --auto-servernum --server-args="-screen 0 1400x900x24" \
    timeout 120 "$tool" "$PWD/$out" "$appearance"
  rm -rf "$home"
done
