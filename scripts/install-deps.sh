#!/usr/bin/env bash
# Installs every Debian package that building, running and testing KALW needs.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail
PKGS=(
  g++ cmake ninja-build ccache pkg-config lld
  qt6-base-dev libgl-dev qt6-translations-l10n
  libssl-dev libssh-dev zlib1g-dev libbz2-dev libzip-dev libfmt-dev
  libgtest-dev libbenchmark-dev poppler-utils
  fonts-dejavu-core
  vsftpd openssh-server openssl mount util-linux
  qt6-qpa-plugins xvfb xauth xdotool xclip x11-apps imagemagick libxcb1-dev
  python3 python3-cryptography desktop-file-utils shared-mime-info
  git clang-format
)
missing=()
for p in "${PKGS[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
