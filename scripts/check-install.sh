#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks that the program, its
# libraries, the codec modules beside libquillet_core, the desktop entry, the
# AppStream file and both icons are there, and that the installed program takes
# its libraries from the prefix (the modules are looked for beside them).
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
core="$(ls "$prefix"/lib*/libquillet_core.so* 2>/dev/null | head -n 1 || true)"
if [ -z "$core" ]; then
  echo "missing after install: libquillet_core"
  missing=1
else
  for module in heif pdf video ocr speech; do
    [ -e "$(dirname "$core")/libquillet_$module.so" ] || { echo "missing beside libquillet_core: libquillet_$module.so"; missing=1; }
  done
  resolved="$(env -u LD_LIBRARY_PATH ldd "$prefix/bin/quillet" | awk '/libquillet_core/ { print $3 }')"
  if [ "$(realpath "$resolved" 2>/dev/null)" != "$(realpath "$core")" ]; then
    echo "the installed quillet does not take libquillet_core from the prefix (got: ${resolved:-nothing})"
    missing=1
  fi
fi
exit "$missing"
