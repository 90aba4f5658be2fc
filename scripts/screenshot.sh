#!/usr/bin/env bash
# Takes pictures of the main window under Xvfb, in light and dark appearance:
# docs/screenshots/main-light.png and main-dark.png, with the tasks view (so
# the detail column shows its empty state), and note-light.png and
# note-dark.png, with docs/screenshots/sample-note.md open as a note (a
# heading, lists, checklist lines with their pills, a table). Each run
# starts Quillet with a fresh temporary data folder, waits for the first
# paint, lets the application save its own window (QUILLET_SCREENSHOT) and quit.
# editor-style, editor-link and editor-find show the same note with the
# editor's style menu, link sheet and find panel open (QUILLET_SCREENSHOT_EDITOR).
# Usage: scripts/screenshot.sh [path/to/quillet]   (default: build/src/quillet)
set -euo pipefail
cd "$(dirname "$0")/.."
app="${1:-build/src/quillet}"
out="docs/screenshots"
mkdir -p "$out"
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing: run scripts/install-deps.sh" >&2; exit 1; }
[ -x "$app" ] || { echo "$app is not built: run scripts/build.sh" >&2; exit 1; }

# shoot <name> <appearance> <remembered sidebar entry> [note file] [editor popup: style, link or find]
shoot() {
  local name="$1" appearance="$2" sidebar="$3" note="${4:-}" popup="${5:-}"
  home="$(mktemp -d)"
  trap 'rm -rf "$home"' EXIT
  printf '[General]\nlastSidebarSelection=%s\n' "$sidebar" > "$home/Quillet.conf"
  QUILLET_HOME="$home" QUILLET_APPEARANCE="$appearance" QUILLET_SCREENSHOT="$PWD/$out/$name-$appearance.png" \
    QUILLET_SCREENSHOT_NOTE="$note" QUILLET_SCREENSHOT_EDITOR="$popup" \
    xvfb-run --auto-servernum --server-args="-screen 0 1400x900x24" \
    timeout 60 "$app"
  rm -rf "$home"
  trap - EXIT
  echo "Wrote $out/$name-$appearance.png"
}

for appearance in light dark; do
  shoot main "$appearance" tasks
  shoot note "$appearance" home "$PWD/$out/sample-note.md"
  for popup in style link find; do
    shoot "editor-$popup" "$appearance" home "$PWD/$out/sample-note.md" "$popup"
  done
done
