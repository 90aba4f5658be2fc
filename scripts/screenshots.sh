#!/usr/bin/env bash
# Refreshes every picture in docs/screenshots/ from the application as it stands: builds Quillet and
# its picture programs in ./build (or $QUILLET_BUILD_DIR; configured by scripts/build.sh when missing),
# then runs, under Xvfb and light and dark:
#   - scripts/screenshot.sh (the running application: main-*, note-*, editor-style/link/find-*),
#   - every scripts/screenshot-<area>.sh (the picture programs tests/*/<area>_screenshots),
#   - the two tests that save their widgets when QUILLET_SCREENSHOT_DIR is set (tray-recording-*,
#     tray-panel-*).
# Fails, naming them, when a picture in docs/screenshots/ was not written again.
# Usage: scripts/screenshots.sh [--no-build]   (--no-build: take the programs as they are in the build folder)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${QUILLET_BUILD_DIR:-build}"
out="$PWD/docs/screenshots"
if [ "${1:-}" != --no-build ]; then
  bash scripts/install-deps.sh
  [ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake "$build" -DQUILLET_BUILD_PICTURES=ON >/dev/null
  cmake --build "$build" --parallel "$(nproc)"
fi

stamp="$(mktemp)"
trap 'rm -f "$stamp"' EXIT
sleep 1

bash scripts/screenshot.sh "$build/src/quillet"
for script in scripts/screenshot-*.sh; do
  [ "$script" = scripts/screenshot-tool.sh ] && continue
  # Each script names its program's place in ./build: "${1:-build/tests/<area>/<program>}".
  program="$(sed -n 's/.*\${1:-build\/\([^}]*\)}.*/\1/p' "$script" | head -n1)"
  [ -n "$program" ] || { echo "$script names no picture program" >&2; exit 1; }
  echo "== $script"
  bash "$script" "$build/$program"
done

for appearance in light dark; do
  home="$(mktemp -d)"
  echo "== tray panel, $appearance"
  QUILLET_HOME="$home" QUILLET_APPEARANCE="$appearance" QUILLET_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=offscreen \
    "$build/tests/tray/tst_menubarview" >/dev/null
  QUILLET_HOME="$home" QUILLET_APPEARANCE="$appearance" QUILLET_SCREENSHOT_DIR="$out" \
    bash tests/tray/run-tray-test.sh "$build/tests/tray/tst_trayicon" >/dev/null
  rm -rf "$home"
done

stale="$(find "$out" -name '*.png' ! -newer "$stamp" | sort)"
if [ -n "$stale" ]; then
  echo "Not refreshed by any picture program:" >&2
  echo "$stale" >&2
  exit 1
fi
echo "Refreshed $(find "$out" -name '*.png' | wc -l) pictures in docs/screenshots/."
