#!/usr/bin/env bash
# Sets up, builds and runs every test (forms offscreen).
set -euo pipefail
cd "$(dirname "$0")/.."
# Ninja's progress lines are left out; errors and warnings stay.
set +e
bash scripts/build.sh 2>&1 | grep -v '^\[[0-9]*/[0-9]*\]'
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
  echo "test: the build failed" >&2
  exit "$status"
fi
export QT_QPA_PLATFORM=offscreen
cd build && ctest --output-on-failure -j "$(nproc)"
