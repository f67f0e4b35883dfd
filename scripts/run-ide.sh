#!/usr/bin/env bash
# Installs what is missing, builds, and starts the IDE.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# The cache outlives the clone, so a machine that has built before recompiles only what changed.
export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tolmo3d-ccache}
# Paths inside the clone hash as relative ones, so a clone in another folder still hits the cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
bash scripts/build.sh build
exec build/bin/tolmo3d "$@"
