#!/usr/bin/env bash
# Speed and memory of turtle strokes in `tolmo run`, seen from outside: POWTORZ COUNT [NP 1 PW 1]
# runs without waiting; prints built-in commands per second and the peak memory above that of an
# empty run, per stroke. Then W1 (a million strokes) and W3 (a binary tree of recursive calls of
# depth 16), each the median of RUNS runs (default 5).
#
#   bench/turtle_speed.sh PATH/TO/tolmo [COUNT]     (COUNT defaults to 1000000)
set -euo pipefail

if [[ $# -lt 1 || ! -x "$1" ]]; then
    echo "usage: $0 PATH/TO/tolmo [COUNT]" >&2
    exit 64
fi
tolmo=$1
count=${2:-1000000}
# A run stops after 5,000,000 built-in commands: two per stroke and two of the run itself.
if ! [[ "$count" =~ ^[0-9]+$ ]] || ((count < 10 || count > 2499999)); then
    echo "COUNT must be between 10 and 2499999" >&2
    exit 64
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$(dirname "$0")/speed_common.sh"

empty=$(measure_program empty "NIC")
strokes=$(measure_program strokes "POWTORZ $count [NP 1 PW 1]")
read -r empty_s empty_cpu empty_kb <<<"$empty"
read -r strokes_s strokes_cpu strokes_kb <<<"$strokes"

# The wall-clock rate is the one that counts; the CPU rate tells how much of the wall time other
# programs on a busy machine took. START PROGRAMU and KONIEC PROGRAMU are built-in commands too.
awk -v n="$count" -v s="$strokes_s" -v u="$strokes_cpu" -v k="$strokes_kb" -v e="$empty_kb" 'BEGIN {
    c = 2 * n + 2
    rate = (s > 0) ? c / s : 0
    cpurate = (u > 0) ? c / u : 0
    printf "strokes %10d  commands %10d  %6.2f s wall  %10.0f commands/s  (%6.2f s CPU, %10.0f commands/s)\n",
           n, c, s, rate, u, cpurate
    printf "peak memory %d KB, empty run %d KB: %.1f bytes per stroke above the empty run\n",
           k, e, (k - e) * 1024 / n }'

runs=${RUNS:-5}
report_workload "W1" "$(measure_median w1 "POWTORZ 1000000 [NP 1 PW 1]" "$runs")"
# W3: 65535 calls of a recursive procedure, each with a condition and four turtle commands.
w3_program='OTO DRZEWO :d :l
JEZELI :d > 0 [NP :l LW 30 DRZEWO :d - 1 :l * 0,7 PW 60 DRZEWO :d - 1 :l * 0,7 LW 30 NP -:l]
JUZ
DRZEWO 16 100'
report_workload "W3" "$(measure_median w3 "$w3_program" "$runs")"
