#!/usr/bin/env bash
# Sets up what is missing, builds Quillet and starts it. Only the application is built: the program, its
# libraries, the codec and speech modules it loads and the speech check beside them (all of which the
# program's target depends on); the tests, benchmarks and picture programs wait for scripts/test.sh, which
# builds them into the same folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
QUILLET_BUILD_TARGETS=quillet bash scripts/build.sh
exec ./build/src/quillet "$@"
