#!/usr/bin/env bash
# Installs the other editors that bench/compare_editors.sh measures KALW against.
# vim-gtk3 gives gvim for the window benchmark (bench/fenster_bench.sh).
# Optional: building and testing KALW do not need them.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends vim-nox vim-gtk3 the
