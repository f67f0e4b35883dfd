#!/usr/bin/env bash
# Speed of `tolmo run` seen from outside: a program of COUNT cheap built-in commands (CZEKAJ 0)
# runs without waiting; prints built-in commands per second and the peak memory, then the same
# for a run ten times shorter, so that memory that grows with the run shows up. Then W2, a loop of
# arithmetic and assignments, with the median of RUNS runs (default 5), beside the same loop in
# Debian's python3 with the ratio.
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
w2_result=$(measure_median w2 "$w2_program" "${RUNS:-5}")
report_workload "W2" "$w2_result"

# The same loop in Debian's Python, run the same number of times in the same sitting, for the
# ratio that says how far the interpreter is from a widely used one (the median by wall clock).
python=/usr/bin/python3
if [[ -x "$python" ]]; then
    printf 'x = 0\nn = 1000000\nfor i in range(1, n + 1):\n    x = (x + i * 2) %% 7\nprint(x)\n' >"$work/w2.py"
    for ((i = 0; i < ${RUNS:-5}; i++)); do
        start=$(date +%s.%N)
        /usr/bin/time -v "$python" "$work/w2.py" >/dev/null 2>"$work/time_py"
        end=$(date +%s.%N)
        echo "$(seconds_between "$start" "$end") $(cpu_seconds "$work/time_py")"
    done | sort -n | awk '{ w[NR] = $1; c[NR] = $2 } END { m = int((NR + 1) / 2); print w[m], c[m] }' >"$work/py"
    read -r py_s py_cpu <"$work/py"
    read -r w2_s w2_cpu _ <<<"$w2_result"
    awk -v a="$w2_s" -v b="$py_s" -v ac="$w2_cpu" -v bc="$py_cpu" 'BEGIN {
        printf "W2 python3 %6.3f s wall  (%6.3f s CPU)\n", b, bc
        printf "W2 / python3: %.2f wall, %.2f CPU (target at most 1.5)\n", (b > 0) ? a / b : 0, (bc > 0) ? ac / bc : 0 }'
fi
