#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with; touches apt only when something is missing.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ ccache pkg-config
  qt6-base-dev qt6-base-private-dev libqt6opengl6-dev libqscintilla2-qt6-dev qt6-translations-l10n
  libglu1-mesa-dev libegl-dev libgl1-mesa-dri libgbm1
  libjpeg-dev libpng-dev zlib1g-dev libxml2-dev libgif-dev libimagequant-dev
  clang libclang-rt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils
  fonts-dejavu-core fonts-noto-core
  time
  dpkg-dev
  valgrind
  lib3mf-dev libtinygltf-dev admesh nodejs
  libjs-three chromium
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Instaluję brakujące pakiety: ${missing[*]}"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The glTF validator checks the models the tests write; Node's own package manager brings it.
if ! command -v npm >/dev/null 2>&1; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends npm
fi
if ! NODE_PATH="$(npm root -g)" node -e "require('gltf-validator')" >/dev/null 2>&1; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Instaluję walidator glTF (npm gltf-validator)"
  $SUDO npm install -g --silent gltf-validator
fi
