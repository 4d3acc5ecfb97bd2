#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; only what is missing,
# so a second run costs a dpkg query and nothing more.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build ccache make pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6opengl6-dev
  libsqlite3-dev sqlite3
  lld
  libzip-dev zip
  libcurl4-openssl-dev
  libsodium-dev
  qtkeychain-qt6-dev
  libgtest-dev
  python3-aiosmtpd openssl
  libxcb1-dev
  xvfb xauth openbox xdotool x11-apps
  fonts-dejavu-core fonts-lato fonts-ipafont-gothic
  poppler-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "Installing these packages needs root: run this as root (or install sudo and run it as a user who may use it)," >&2
    echo "or install them yourself: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq || $SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
