#!/usr/bin/env bash
# Runs one of the picture programs under Xvfb, once light and once dark, each with a fresh
# temporary data folder; the program writes its PNGs into docs/screenshots.
# Usage: scripts/screenshot-tool.sh <path/to/program> [seconds allowed per run, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
tool="$1"
limit="${2:-60}"
out="docs/screenshots"
mkdir -p "$out"
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing: run scripts/install-deps.sh" >&2; exit 1; }
[ -x "$tool" ] || { echo "$tool is not built: run scripts/build.sh" >&2; exit 1; }

for appearance in light dark; do
  home="$(mktemp -d)"
  QUILLET_HOME="$home" QUILLET_APPEARANCE="$appearance" \
    xvfb-run --auto-servernum --server-args="-screen 0 1400x900x24" \
    timeout "$limit" "$tool" "$PWD/$out" "$appearance"
  rm -rf "$home"
done
