#!/usr/bin/env bash
# Installs what is missing, builds KALW and starts the editor with the given
# files. File names are taken from the directory it is called from.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
(
  cd "$here"
  bash scripts/install-deps.sh
  cmake -S . -B build -G Ninja >/dev/null
  cmake --build build -j "$(nproc)" --target kalw
) >&2
exec "$here/build/kalw" "$@"
