#!/usr/bin/env bash
# Installs what is missing, builds Brisavent and runs it: the desktop application when there is a
# display; without one it says how to run it under Xvfb. With arguments it runs brisavent-cli.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

BUILD=${BRISAVENT_BUILD:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" --parallel "$(nproc)"

if [ $# -eq 0 ]; then
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$BUILD/src/brisavent"
  fi
  "$BUILD/src/brisavent" || true   # explains that there is no display and how to use Xvfb
  echo "Headless tools: $BUILD/src/brisavent-cli --help"
  "$BUILD/src/brisavent-cli" msg 437 6.6 1.1 2.1
  exit 0
fi
exec "$BUILD/src/brisavent-cli" "$@"
