#!/usr/bin/env bash
# Installs what is missing, builds, and starts the IDE.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export CCACHE_DIR=${CCACHE_DIR:-$PWD/.ccache}
bash scripts/build.sh build
exec build/bin/tolmo3d "$@"
