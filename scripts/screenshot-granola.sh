#!/usr/bin/env bash
# Pictures of the Granola import sheet under Xvfb, light and dark: the API key page,
# an import running, a CSV file chosen and the finished import, in
# docs/screenshots/granola-*.png. The sheet talks to a fake Granola on 127.0.0.1.
# Usage: scripts/screenshot-granola.sh [path/to/granola_screenshots]
set -euo pipefail
exec bash "$(dirname "$0")/screenshot-tool.sh" "${1:-build/tests/import/granola_screenshots}" 120
