#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and runs
# the whole test suite: tests on the offscreen platform, tests labelled "gl" under Xvfb, the back
# end's on SQLite and on a private PostgreSQL cluster.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=${BRISAVENT_TEST_BUILD:-build-test}
case "$BUILD" in /*) node_prefix="$BUILD/node" ;; *) node_prefix="$(pwd)/$BUILD/node" ;; esac
BRISAVENT_NODE_PREFIX="$node_prefix" bash scripts/install-deps.sh

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRISAVENT_SANITIZE=ON
cmake --build "$BUILD" --parallel "$(nproc)"

# The back end's tests run on SQLite and on PostgreSQL: a private cluster for this run, stopped
# however the run ends. Here PostgreSQL must be there, so its cases fail rather than skip.
ROOT=$(pwd)
cluster=$(bash scripts/test-postgres.sh start)
eval "$cluster"
trap 'bash "$ROOT/scripts/test-postgres.sh" stop "$BRISAVENT_TEST_PG_DIR"' EXIT
export BRISAVENT_TEST_POSTGRES_REQUIRED=1
# The export tests' readers (web-ifc, ezdxf) were installed above: their tests fail without them.
export BRISAVENT_TEST_READERS_REQUIRED=1

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$BUILD"
ctest --output-on-failure --parallel "$(nproc)" --label-exclude gl
# The list is read whole before it is searched: with pipefail, grep -q ending the pipe early would
# make ctest fail on the closed pipe and skip the OpenGL tests without a word.
gl_tests=$(ctest --show-only=json-v1 --label-regex gl)
if grep -q '"name"' <<<"$gl_tests"; then
  # LeakSanitizer's tracer stops every thread of the process at exit; the OpenGL driver's worker
  # threads (Mesa's llvmpipe) make it crash now and then after the test itself has passed. The
  # OpenGL tests run without the leak check; every other test, the software renderer's among them,
  # keeps it.
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 xvfb-run -a ctest --output-on-failure --label-regex gl
else
  echo "no tests labelled gl" >&2
  exit 1
fi
bash "$ROOT/scripts/test-postgres.sh" stop "$BRISAVENT_TEST_PG_DIR"
trap - EXIT

# Fuzz targets need clang's libFuzzer: a second build folder, only the fuzz targets, a bounded run.
cd "$OLDPWD"
FUZZ_BUILD=${BRISAVENT_FUZZ_BUILD:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$FUZZ_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DBRISAVENT_FUZZ=ON -DBRISAVENT_BUILD_BENCH=OFF -DBRISAVENT_BUILD_TESTS=OFF
cmake --build "$FUZZ_BUILD" --parallel "$(nproc)" --target brisavent_fuzz
(cd "$FUZZ_BUILD" && ctest --output-on-failure -L fuzz)
