#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build, then the core
# again under AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzz targets replaying
# their corpora and regression inputs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export CCACHE_DIR=${CCACHE_DIR:-$PWD/.ccache}

bash scripts/build.sh build
# The IDE's tests open real windows with OpenGL, so everything runs on a virtual X display.
(cd build && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j2)

bash scripts/build.sh build-asan -DTOLMO_SANITIZE=ON -DTOLMO_BUILD_IDE=OFF -DTOLMO_BUILD_BENCH=OFF
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j2)

# Clang with libFuzzer; only the fuzz targets are built (scripts/fuzz.sh fuzzes for real).
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTOLMO_BUILD_FUZZ=ON -DTOLMO_BUILD_IDE=OFF \
  -DTOLMO_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz --target tolmo_fuzz_targets
(cd build-fuzz && UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j2 -L fuzz)
