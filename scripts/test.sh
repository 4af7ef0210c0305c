#!/usr/bin/env bash
# Sets up, builds and runs every test (forms offscreen).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh | grep -v '^\[' || true
test -x build/bin/marvoli
export QT_QPA_PLATFORM=offscreen
cd build && ctest --output-on-failure -j "$(nproc)"
