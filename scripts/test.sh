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

# Each phase's time is printed at the end, also when a phase fails, to show where the time goes.
phases=()
phase_start=$SECONDS
phase() {
  phases+=("$(printf '%-28s %5d s' "$1" $((SECONDS - phase_start)))")
  phase_start=$SECONDS
}
print_phases() {
  echo "Czasy etapów:"
  printf '  %s\n' "${phases[@]}" "$(printf '%-28s %5d s' razem "$SECONDS")"
}
trap print_phases EXIT
phase "instalacja"

bash scripts/build.sh build
phase "budowa"
# The IDE's tests open real windows with OpenGL, so everything runs on a virtual X display. A
# test that could not even reach the display (a refused connection on a loaded machine) is run
# once more; a test that fails on its own merits fails both times.
(cd build && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j2 --repeat until-pass:2)
# The IDE's tests once more with DejaVu alone, so sizes derived from fonts hold on any desktop's font set.
(cd build && FONTCONFIG_FILE=$PWD/../tests/ide/fonts-dejavu-only.conf \
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest -L '^test_ide$' --output-on-failure --repeat until-pass:2)
phase "testy"

# Grading runs pupils' programs on parallel threads, so the exercises and grading run under ThreadSanitizer.
cmake -S . -B build-tsan -G Ninja -DTOLMO_SANITIZE_THREAD=ON -DTOLMO_BUILD_IDE=OFF -DTOLMO_BUILD_BENCH=OFF >/dev/null
cmake --build build-tsan --target test_exercises test_cli
phase "budowa z ThreadSanitizerem"
(cd build-tsan && export LC_ALL=C.UTF-8 TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 && tests/test_exercises \
  && tests/test_cli --gtest_filter='GradeCommand.*:CompareCommand.*:ShippedExercises.*')
phase "testy z ThreadSanitizerem"

# The IDE too: its panels must never read a freed program. Leaks of the platform's libraries
# (OpenGL driver, fonts, Qt) are suppressed by scripts/lsan.supp; ours are not.
bash scripts/build.sh build-asan -DTOLMO_SANITIZE=ON -DTOLMO_BUILD_IDE=ON -DTOLMO_BUILD_BENCH=OFF
phase "budowa z sanitizerami"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$PWD/../scripts/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1 xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j2 --repeat until-pass:2)
phase "testy z sanitizerami"

# Clang with libFuzzer; only the fuzz targets are built (scripts/fuzz.sh fuzzes for real).
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTOLMO_BUILD_FUZZ=ON -DTOLMO_BUILD_IDE=OFF \
  -DTOLMO_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz --target tolmo_fuzz_targets
phase "budowa fuzzerów"
(cd build-fuzz && UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j2 -L fuzz)
phase "fuzzery"
