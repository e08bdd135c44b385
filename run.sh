#!/usr/bin/env bash
# Installs what is missing, builds KALW and starts the editor with the given files.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)" --target kalw
exec ./build/kalw "$@"
