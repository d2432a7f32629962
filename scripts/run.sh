#!/usr/bin/env bash
# Installs what is missing, builds Brisavent and runs it. For now the program's main job is the
# command-line tool; without arguments it shows the program's version line and its commands.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

BUILD=${BRISAVENT_BUILD:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" --parallel "$(nproc)"

if [ $# -eq 0 ]; then
  "$BUILD/src/brisavent-cli" msg 437 6.6 1.1 2.1
  exec "$BUILD/src/brisavent-cli" --help
fi
exec "$BUILD/src/brisavent-cli" "$@"
