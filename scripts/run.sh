#!/usr/bin/env bash
# Builds the program and starts it on the sample setup: sample/ is copied fresh
# into build/sample on every run, so the user's own settings are never touched
# and every run starts from the same state.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh 2>&1 | grep -v "^\[[0-9]*/[0-9]*\]" || true
test -x build/bin/marvoli || { echo "run: the build failed" >&2; exit 1; }
root="$PWD/build/sample"
rm -rf "$root"
cp -r sample "$root"
find "$root" -name .keep -delete
# The settings hold CP932 text: the paths are converted before they go in.
SAMPLE="$(printf '%s' "$root" | iconv -f UTF-8 -t CP932)" \
HIDETERM="$(printf '%s' "$PWD/build/bin/hideterm" | iconv -f UTF-8 -t CP932)" \
  perl -pi -e 's/\@SAMPLE\@/$ENV{SAMPLE}/g; s/\@HIDETERM\@/$ENV{HIDETERM}/g' \
  "$root/windows/Marvoli.INI" "$root/windows/HideTerm.INI"
chmod 700 "$root/windows" "$root/home" "$root/dde"
chmod 600 "$root/windows/Marvoli.INI"
export MARVOLI_WINDIR="$root/windows" MARVOLI_HOME="$root/home" MARVOLI_DDE_DIR="$root/dde"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display; starting under Xvfb (nothing will be visible)" >&2
  exec xvfb-run -a build/bin/marvoli "$@"
fi
exec build/bin/marvoli "$@"
