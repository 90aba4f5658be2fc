#!/usr/bin/env bash
# Configures and builds Quillet (Release with debug info, Ninja, clang) in ./build, or in
# $QUILLET_BUILD_DIR when set. Extra arguments go to CMake's configure step, e.g.
#   QUILLET_BUILD_DIR=build-asan scripts/build.sh -DQUILLET_SANITIZE="address;undefined"
# $QUILLET_BUILD_TARGETS (names separated by spaces) builds those targets and what they need instead of
# everything: scripts/run.sh builds the application alone, scripts/test.sh everything.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${QUILLET_BUILD_DIR:-build}"
# clang compiles the project in half the time gcc takes (cmake/QuilletBuildSpeed.cmake); $CXX chooses
# another compiler for a new build folder.
export CXX="${CXX:-clang++}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
targets=()
if [ -n "${QUILLET_BUILD_TARGETS:-}" ]; then
  read -r -a names <<< "$QUILLET_BUILD_TARGETS"
  targets=(--target "${names[@]}")
fi
cmake --build "$build" --parallel "$(nproc)" "${targets[@]}"
