#!/usr/bin/env bash
# Pictures of the Google section of the settings window and of the meeting banner
# under Xvfb, light and dark, in docs/screenshots/google-*.png and meeting-banner-*.png.
# Usage: scripts/screenshot-google.sh [path/to/google_screenshots]
set -euo pipefail
cd "$(dirname "$0")/.."
tool="${1:-build/tests/google/google_screenshots}"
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
