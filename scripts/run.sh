#!/usr/bin/env bash
# Builds the program and starts it on the sample setup in build/sample
# (the user's own settings are never touched).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh 2>&1 | grep -v "^\[[0-9]*/[0-9]*\]" || true
test -x build/bin/marvoli || { echo "run: the build failed" >&2; exit 1; }
root="$PWD/build/sample"
mkdir -p "$root/windows" "$root/home" "$root/dde"
export MARVOLI_WINDIR="$root/windows" MARVOLI_HOME="$root/home" MARVOLI_DDE_DIR="$root/dde"
# A few services of each kind on the first run; later runs keep what was changed.
[ -f "$root/windows/Marvoli.INI" ] || cp tests/fixtures/sample/Marvoli.INI "$root/windows/Marvoli.INI"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display; starting under Xvfb (nothing will be visible)" >&2
  exec xvfb-run -a build/bin/marvoli "$@"
fi
exec build/bin/marvoli "$@"
