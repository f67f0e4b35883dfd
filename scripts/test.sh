#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build, then everything
# again under AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzz targets replaying
# their corpora and regression inputs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# The cache outlives the clone, so a machine that has built before recompiles only what changed.
export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tolmo3d-ccache}
# Paths inside the clone hash as relative ones, so a clone in another folder still hits the cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}

bash scripts/build.sh build
# The IDE's tests open real windows with OpenGL, so everything runs on a virtual X display. A
# test that could not even reach the display (a refused connection on a loaded machine) is run
# once more; a test that fails on its own merits fails both times.
(cd build && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j2 --repeat until-pass:2)
# The IDE's tests once more with DejaVu alone, so sizes derived from fonts hold on any desktop's font set.
(cd build && FONTCONFIG_FILE=$PWD/../tests/ide/fonts-dejavu-only.conf LC_ALL=C.UTF-8 \
  xvfb-run -a -s "-screen 0 1280x1024x24" bin/test_ide)

# The IDE too: its panels must never read a freed program. Leaks of the platform's libraries
# (OpenGL driver, fonts, Qt) are suppressed by scripts/lsan.supp; ours are not.
bash scripts/build.sh build-asan -DTOLMO_SANITIZE=ON -DTOLMO_BUILD_IDE=ON -DTOLMO_BUILD_BENCH=OFF
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$PWD/../scripts/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1 xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j2 --repeat until-pass:2)

# Clang with libFuzzer; only the fuzz targets are built (scripts/fuzz.sh fuzzes for real).
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTOLMO_BUILD_FUZZ=ON -DTOLMO_BUILD_IDE=OFF \
  -DTOLMO_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz --target tolmo_fuzz_targets
(cd build-fuzz && UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j2 -L fuzz)
