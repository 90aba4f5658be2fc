#!/usr/bin/env bash
# Sets up what is missing, builds Quillet and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
exec ./build/src/quillet "$@"
