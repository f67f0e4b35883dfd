#!/usr/bin/env bash
# Fuzzes one target for a while: scripts/fuzz.sh TARGET MINUTES [extra libFuzzer options...]
# TARGET is one of build, run, 3ds, bmp, tga, jpeg, project, exercise. New inputs go to a working corpus
# in build-fuzz/work/TARGET (the seeds in the repository are read, never written); a crash is
# written to build-fuzz/findings/ and belongs in tests/fuzz/regressions/TARGET once mended.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 2 ]; then
  echo "Użycie: scripts/fuzz.sh CEL MINUTY [opcje libFuzzera...]" >&2
  exit 2
fi
target=$1
minutes=$2
shift 2
# The cache outlives the clone, so a machine that has built before recompiles only what changed.
export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tolmo3d-ccache}
# Paths inside the clone hash as relative ones, so a clone in another folder still hits the cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTOLMO_BUILD_FUZZ=ON -DTOLMO_BUILD_IDE=OFF \
  -DTOLMO_BUILD_BENCH=OFF >/dev/null
nice cmake --build build-fuzz --target "fuzz_$target"

work=build-fuzz/work/$target
findings=build-fuzz/findings/$target
mkdir -p "$work" "$findings"
inputs=(tests/fuzz/corpus/"$target")
[ -d tests/fuzz/regressions/"$target" ] && inputs+=(tests/fuzz/regressions/"$target")

options=(-max_total_time=$((minutes * 60)) -artifact_prefix="$findings/" -timeout=20 -print_final_stats=1)
case $target in
  build | run) options+=(-dict=tests/fuzz/tolmo.dict -max_len=4096 -rss_limit_mb=2048) ;;
  3ds) options+=(-max_len=65536 -rss_limit_mb=2048) ;;
  # A small exercise file must not make the reader take much memory: a large allocation is a finding.
  exercise) options+=(-max_len=32768 -rss_limit_mb=512 -malloc_limit_mb=64) ;;
  *) options+=(-max_len=32768 -rss_limit_mb=2048) ;;
esac

# The machine is shared: one target at a time, at the lowest priority.
nice -n 19 build-fuzz/fuzz/"fuzz_$target" "${options[@]}" "$@" "$work" "${inputs[@]}"
