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
build build -DKALW_UNITY=ON -DKALW_WERROR=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
# ctest includes standin_symbols: scripts/check_standins.sh runs nm over the
# engine's libraries and fails on a global symbol defined twice; and
# layer_edges: scripts/check_layers.py checks the folder edges of the includes.
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$JOBS")

if [ "${KALW_NO_SANITIZE:-0}" != "1" ]; then
  # The fuzz targets build here as plain programs, so CI keeps them compiling.
  build build-asan -DCMAKE_BUILD_TYPE=Debug -DKALW_SANITIZE=ON -DKALW_FUZZ=ON -DKALW_UNITY=ON
  (cd build-asan && QT_QPA_PLATFORM=offscreen \
     ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
     ctest --output-on-failure -j "$JOBS")
fi
