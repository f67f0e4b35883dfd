#!/usr/bin/env bash
# Speed of `tolmo run` seen from outside: a program of COUNT cheap built-in commands (CZEKAJ 0)
# runs without waiting; prints built-in commands per second and the peak memory, then the same
# for a run ten times shorter, so that memory that grows with the run shows up. Then W2, a loop of
# arithmetic and assignments, with the median of RUNS runs (default 5).
#
#   bench/run_speed.sh PATH/TO/tolmo [COUNT]     (COUNT defaults to 3000000)
set -euo pipefail

if [[ $# -lt 1 || ! -x "$1" ]]; then
    echo "usage: $0 PATH/TO/tolmo [COUNT]" >&2
    exit 64
fi
tolmo=$1
count=${2:-3000000}
# A run stops after 5,000,000 built-in commands, and the loop adds two of its own.
if ! [[ "$count" =~ ^[0-9]+$ ]] || ((count < 10 || count > 4999998)); then
    echo "COUNT must be between 10 and 4999998" >&2
    exit 64
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$(dirname "$0")/speed_common.sh"

# Runs COUNT commands; prints "wall_seconds cpu_seconds peak_kb".
measure() {
    measure_program "speed_$1" "POWTORZ $1 [CZEKAJ 0]"
}

# The wall-clock rate is the one that counts; the CPU rate tells how much of the wall time other
# programs on a busy machine took.
report() {
    local label=$1 n=$2 seconds=$3 cpu=$4 kb=$5
    # START PROGRAMU and KONIEC PROGRAMU are built-in commands too.
    local commands=$((n + 2))
    awk -v l="$label" -v c="$commands" -v s="$seconds" -v u="$cpu" -v k="$kb" 'BEGIN {
        rate = (s > 0) ? c / s : 0
        cpurate = (u > 0) ? c / u : 0
        printf "%-6s %10d commands  %6.2f s wall  %10.0f commands/s  (%6.2f s CPU, %10.0f commands/s)  peak %d KB\n",
               l, c, s, rate, u, cpurate, k }'
}

short=$((count / 10))
long=$(measure "$count")
short_result=$(measure "$short")
read -r long_s long_cpu long_kb <<<"$long"
read -r short_s short_cpu short_kb <<<"$short_result"
report "long" "$count" "$long_s" "$long_cpu" "$long_kb"
report "short" "$short" "$short_s" "$short_cpu" "$short_kb"
awk -v a="$long_kb" -v b="$short_kb" 'BEGIN {
    printf "peak memory of the long run minus the short run: %d KB (%.1f%%)\n", a - b, (b > 0) ? 100 * (a - b) / b : 0 }'

# W2: a million passes of two assignments with arithmetic (two built-in commands per pass).
w2_program='PRZYPISZ "x 0
PRZYPISZ "i 0
POWTORZ 1000000 [PRZYPISZ "i :i + 1 PRZYPISZ "x (:x + :i * 2) RESZTA 7]
PISZ :x'
report_workload "W2" "$(measure_median w2 "$w2_program" "${RUNS:-5}")"
