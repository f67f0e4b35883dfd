#!/usr/bin/env bash
# Speed of `tolmo run` seen from outside: a program of COUNT cheap built-in commands (CZEKAJ 0)
# runs without waiting; prints built-in commands per second and the peak memory, then the same
# for a run ten times shorter, so that memory that grows with the run shows up.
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

# Seconds from the "m:ss.ss" or "h:mm:ss" wall clock of /usr/bin/time -v.
wall_seconds() {
    awk -F': ' '/Elapsed \(wall clock\)/ {
        n = split($2, p, ":"); s = 0
        for (i = 1; i <= n; i++) s = s * 60 + p[i]
        print s }' "$1"
}

cpu_seconds() {
    awk -F': ' '/User time \(seconds\)/ { u = $2 } /System time \(seconds\)/ { s = $2 } END { print u + s }' "$1"
}

peak_kb() {
    awk -F': ' '/Maximum resident set size/ { print $2 }' "$1"
}

# Runs COUNT commands; prints "wall_seconds cpu_seconds peak_kb".
measure() {
    local n=$1
    local program="$work/speed_$n.tgo"
    printf 'POWTORZ %d [CZEKAJ 0]\n' "$n" >"$program"
    /usr/bin/time -v "$tolmo" run --no-wait "$program" >"$work/out" 2>"$work/time_$n" || {
        echo "tolmo run failed:" >&2
        cat "$work/time_$n" >&2
        exit 1
    }
    echo "$(wall_seconds "$work/time_$n") $(cpu_seconds "$work/time_$n") $(peak_kb "$work/time_$n")"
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
