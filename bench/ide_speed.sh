#!/usr/bin/env bash
# The million-stroke program in the environment at drawing speed "bez podglądu", against
# `tolmo run --no-wait` on the same program, on this machine:
#   bench/ide_speed.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
program="$work/milion.tgo"
printf 'POWTÓRZ 1000000 [NP 1 PW 1]\r\n' >"$program"

start=$(date +%s.%N)
/usr/bin/time -f '%U %S' -o "$work/cli_cpu" "$build/bin/tolmo" run --no-wait "$program" >/dev/null
end=$(date +%s.%N)
cli=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
cli_cpu=$(awk '{ print $1 + $2 }' "$work/cli_cpu")
printf 'tolmo run --no-wait: %.3f s (processor %.3f s)\n' "$cli" "$cli_cpu"

xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bin/bench_ide" "$program" 0 | tee "$work/ide"
ide=$(awk '/^run_seconds/ {print $2}' "$work/ide")
ide_cpu=$(awk '/^run_cpu_seconds/ {print $2}' "$work/ide")
# On a busy shared machine the wall clock swings widely; the processor times swing far less.
awk -v i="$ide" -v c="$cli" -v ip="$ide_cpu" -v cp="$cli_cpu" 'BEGIN {
    printf "environment / tolmo run: %.2f (target at most 1.5); processor time: %.2f\n", i / c, ip / cp }'
