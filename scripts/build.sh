#!/usr/bin/env bash
# Configures and builds everything into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Let automoc look again: a Qt class added to a globbed folder is otherwise
# missed by an existing build tree and fails to link.
rm -f build/*/*_autogen/timestamp build/*/*/*_autogen/timestamp
cmake --build build -- -k 0
