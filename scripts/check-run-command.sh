#!/usr/bin/env bash
# Checks that the README's run command (scripts/run.sh) builds the application alone and starts it: run as
# written, with a cmake that only notes what it is asked and a program that only says it started, it builds
# named targets, and in the given build (Ninja) those targets make the program, its libraries, every codec
# and speech module, the speech check and the translations, and no test, benchmark or picture program.
# Usage: scripts/check-run-command.sh <build dir>
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:?usage: check-run-command.sh <build dir>}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A copy of the scripts with nothing to install, a cmake that notes its arguments, and a program that says so.
mkdir -p "$work/tree/scripts" "$work/tree/build/src" "$work/bin"
cp "$source_dir/scripts/run.sh" "$source_dir/scripts/build.sh" "$work/tree/scripts/"
printf '#!/usr/bin/env bash\n' > "$work/tree/scripts/install-deps.sh"
printf '#!/usr/bin/env bash\necho "quillet started"\n' > "$work/tree/build/src/quillet"
chmod +x "$work/tree/build/src/quillet"
printf '#!/usr/bin/env bash\nprintf "%%s\\n" "$*" >> "%s"\n' "$work/cmake-calls" > "$work/bin/cmake"
chmod +x "$work/bin/cmake"
started="$(PATH="$work/bin:$PATH" bash "$work/tree/scripts/run.sh")"
if [ "$started" != "quillet started" ]; then
  echo "scripts/run.sh did not start the program (it printed: $started)"
  exit 1
fi
built="$(grep -- '--build' "$work/cmake-calls" || true)"
if [ "$(printf '%s\n' "$built" | grep -c .)" != 1 ]; then
  echo "scripts/run.sh did not build once: $built"
  exit 1
fi
read -r -a words <<< "$built"
targets=()
for ((i = 0; i < ${#words[@]}; ++i)); do
  if [ "${words[i]}" = "--target" ]; then
    for ((j = i + 1; j < ${#words[@]}; ++j)); do
      case "${words[j]}" in --*) break ;; *) targets+=("${words[j]}") ;; esac
    done
  fi
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "scripts/run.sh builds every target (tests, benchmarks and picture programs too): $built"
  exit 1
fi

if [ ! -f "$build/build.ninja" ]; then
  echo "the targets are checked in a Ninja build only"
  exit 77
fi
commands="$(ninja -C "$build" -t commands "${targets[@]}")"
failed=0
for made in src/quillet src/libquillet_core.so src/libquillet_ui.so src/quillet-speech-check \
  src/libquillet_heif.so src/libquillet_pdf.so src/libquillet_video.so src/libquillet_ocr.so \
  src/libquillet_speech.so quillet_en.qm quillet_es.qm; do
  # The product's own output: the linker's -o or lrelease's -qm naming it whole (a name that only begins
  # with it, such as src/quillet_core_autogen/, is another product).
  pattern="(^| )(-o|-qm) ([^ ]*/)?${made//./\\.}( |\$)"
  if ! grep -qE -- "$pattern" <<< "$commands"; then
    echo "the run command's targets (${targets[*]}) do not make $made"
    failed=1
  fi
done
if grep -E -- "$source_dir/(tests|bench)/" <<< "$commands" | grep -q .; then
  echo "the run command's targets (${targets[*]}) build tests or benchmarks:"
  grep -E -- "$source_dir/(tests|bench)/" <<< "$commands" | head -n 3
  failed=1
fi
echo "scripts/run.sh builds ${targets[*]}: $(grep -c . <<< "$commands") of $(ninja -C "$build" -t commands | grep -c .) build steps"
exit "$failed"
