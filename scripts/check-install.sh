#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks that the program, its
# libraries, the desktop entry, the AppStream file and both icons are there.
# Usage: scripts/check-install.sh <build dir>
set -euo pipefail
build="${1:?usage: check-install.sh <build dir>}"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
missing=0
for file in \
  bin/quillet \
  share/applications/com.quillet.Quillet.desktop \
  share/metainfo/com.quillet.Quillet.metainfo.xml \
  share/icons/hicolor/scalable/apps/com.quillet.Quillet.svg \
  share/icons/hicolor/symbolic/apps/com.quillet.Quillet-symbolic.svg; do
  if [ ! -e "$prefix/$file" ]; then
    echo "missing after install: $file"
    missing=1
  fi
done
ls "$prefix"/lib*/libquillet_core.so* >/dev/null 2>&1 || { echo "missing after install: libquillet_core"; missing=1; }
exit "$missing"
