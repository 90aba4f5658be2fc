#!/usr/bin/env bash
# Sets up what is missing, builds Quillet with its tests and runs every test.
# The build goes to ./build, or to $QUILLET_BUILD_DIR; $QUILLET_CMAKE_ARGS adds configure options
# (for example -DQUILLET_SANITIZE=address;undefined). Arguments go to CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
read -r -a cmake_args <<< "${QUILLET_CMAKE_ARGS:-}"
build_start=$SECONDS
bash scripts/build.sh "${cmake_args[@]}"
echo "Build: $((SECONDS - build_start)) s"
export QT_QPA_PLATFORM=offscreen
# Sanitizer builds: stop at the first error, with a readable report.
# (No strict_string_checks: libxkbcommon-x11 hands strndup buffers that are not NUL-terminated, as strndup
# allows, and the X11 tests would stop there.)
# intercept_tls_get_addr=0: clang 14's leak checker takes the 16 bytes before a library's dynamic thread-local
# block for an old glibc header whenever the block starts 16 bytes into a page; this glibc allocates the block
# with malloc, so those bytes are the allocator's own, and the checker then scans a made-up range and crashes
# at exit ("Tracer caught signal 11"; about one run in 25 of tst_notedetailview_lock; mended in later LLVM).
# Without the interception those blocks go unscanned, which could only add leak reports, never hide one.
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:intercept_tls_get_addr=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0}"

# A private PulseAudio server for the audio tests (tests/support/audio-rig.sh), unless the caller runs one.
# shellcheck source=../tests/support/audio-rig.sh
source tests/support/audio-rig.sh
start_audio_rig

cd "${QUILLET_BUILD_DIR:-build}"
ctest --output-on-failure --parallel "$(nproc)" "$@"
