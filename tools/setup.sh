#!/usr/bin/env bash
# Installs every Debian package Larkmoor needs to build, test and play.
# Does nothing when all of them are already present. LARKMOOR_SKIP_SETUP=1 skips it; without
# apt-get (or, as a user, without sudo) it names what is missing and leaves the rest to the
# build, for machines that have the libraries by other means.
set -euo pipefail

if [ "${LARKMOOR_SKIP_SETUP:-0}" = 1 ]; then
  echo "setup: skipped (LARKMOOR_SKIP_SETUP=1)"
  exit 0
fi

packages=(
  build-essential cmake pkg-config git
  libbox2d-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  nlohmann-json3-dev libsqlite3-dev
  libicu-dev
  libnotify-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang-format
  desktop-file-utils appstream
  fonts-dejavu-core fonts-noto-core fonts-noto-cjk
)

if ! command -v dpkg-query > /dev/null 2>&1; then
  echo "setup: no dpkg here to check with; Larkmoor needs (as Debian names them): ${packages[*]}"
  echo "setup: carrying on with what this machine has"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
lacking=""
if ! command -v apt-get > /dev/null 2>&1; then
  lacking="apt-get"
elif [ -n "$sudo" ] && ! command -v sudo > /dev/null 2>&1; then
  lacking="sudo (and this is not root)"
fi
if [ -n "$lacking" ]; then
  echo "setup: these packages are not installed: ${missing[*]}"
  echo "setup: there is no $lacking to install them with; carrying on in case they are there by" \
       "other means (the build names anything it cannot find)"
  exit 0
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
