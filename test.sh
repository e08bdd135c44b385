#!/usr/bin/env bash
# Installs what is missing, builds KALW and runs every test.
# A second build with AddressSanitizer and UndefinedBehaviorSanitizer runs the
# suites too, unless KALW_NO_SANITIZE=1.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
JOBS=$(nproc)
# A clone in another folder shares the compiler cache: paths below the clone's
# parent are hashed relative to the build folder, and the build folder itself
# (kept in debug information) is left out of the hash.
export CCACHE_BASEDIR="$(dirname "$PWD")" CCACHE_NOHASHDIR=1

# The lines changed since the previous commit keep to .clang-format.
bash scripts/check_format.sh

# Both builds are unity builds (KALW_UNITY): a fraction of the compile time.
build() { # dir, extra cmake args...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
}

# Line tables only (-g1) in place of full debug information: enough for the
# backtraces of a failing test, a fifth less compile time and a third of the
# object sizes the links read.
# Each test executable runs as four CTest tests, each running a quarter of its
# tests in one process (KALW_TEST_SHARDS): a process of its own for every test
# cost more than most tests, most of all under the sanitizers.
build build -DKALW_UNITY=ON -DKALW_WERROR=ON -DKALW_TEST_SHARDS=4 \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
# The suites' temporary folders (TMPDIR) go to a RAM-backed file system where
# the machine has one with room: the tests make, sync and delete many thousands
# of files, for which a disk's file system keeps a journal.
if [ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ] && [ -w /dev/shm ] &&
  [ $(($(stat -f -c '%a * %S' /dev/shm))) -ge $((4 << 30)) ]; then
  TMPDIR=$(mktemp -d /dev/shm/kalw-tests.XXXXXX)
  # Open to every user as /tmp is: some tests run servers and clients as
  # other users in the folders they make there.
  chmod 1777 "$TMPDIR"
  export TMPDIR
  trap 'rm -rf "$TMPDIR"' EXIT
fi
# ctest includes standin_symbols: scripts/check_standins.sh runs nm over the
# engine's libraries and fails on a global symbol defined twice; and
# layer_edges: scripts/check_layers.py checks the folder edges of the includes.
# Twice as many tests at once as cores: the network and real-window tests
# mostly wait for their peers.
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$((JOBS * 2))")

if [ "${KALW_NO_SANITIZE:-0}" != "1" ]; then
  # The fuzz targets build here as plain programs, so CI keeps them compiling.
  # The product's code is compiled again, sanitized; the test code is not: the
  # tests link the objects the first build compiled (KALW_TESTOBJEKTE).
  build build-asan -DCMAKE_BUILD_TYPE=Debug -DKALW_SANITIZE=ON -DKALW_FUZZ=ON -DKALW_UNITY=ON \
    -DKALW_TEST_SHARDS=4 -DKALW_TESTOBJEKTE="$PWD/build"
  # The tests labelled source look at no build; the first suite ran them.
  # A freed block waits in a quarantine of 32 MB instead of 256 before it is
  # used again: with the larger one most test processes never reuse memory, and
  # every allocation touched fresh pages, a sixth of the suite's time.
  (cd build-asan && QT_QPA_PLATFORM=offscreen \
     ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=32 UBSAN_OPTIONS=print_stacktrace=1 \
     ctest --output-on-failure -j "$((JOBS * 2))" -LE '^source$')
fi
