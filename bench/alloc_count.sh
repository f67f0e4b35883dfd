#!/usr/bin/env bash
# Heap allocations per loop pass of `tolmo run`, counted by valgrind's DHAT: each workload runs
# with SHORT and with twice as many passes, and the difference in allocated blocks is divided by
# SHORT, so that start-up and the run's fixed cost drop out.
#
#   bench/alloc_count.sh PATH/TO/tolmo [SHORT]     (SHORT defaults to 2000)
set -euo pipefail

if [[ $# -lt 1 || ! -x "$1" ]]; then
    echo "usage: $0 PATH/TO/tolmo [SHORT]" >&2
    exit 64
fi
tolmo=$1
short=${2:-2000}
if ! [[ "$short" =~ ^[0-9]+$ ]] || ((short < 10 || short > 1000000)); then
    echo "SHORT must be between 10 and 1000000" >&2
    exit 64
fi
command -v valgrind >/dev/null || { echo "valgrind is needed" >&2; exit 69; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Prints the number of heap blocks a run of the program text allocated in total.
blocks() {
    local name=$1 text=$2
    printf '%s\n' "$text" >"$work/$name.tgo"
    valgrind --tool=dhat --dhat-out-file=/dev/null "$tolmo" run --no-wait "$work/$name.tgo" \
        >/dev/null 2>"$work/dhat_$name" || { cat "$work/dhat_$name" >&2; exit 1; }
    awk '/Total:/ { gsub(",", "", $0); for (i = 1; i <= NF; i++) if ($i == "blocks") print $(i - 1) }' \
        "$work/dhat_$name" | head -n 1
}

# Prints the allocations per pass of a workload whose text has @ where the pass count goes.
per_pass() {
    local label=$1 template=$2
    local a b
    a=$(blocks "${label}_short" "${template//@/$short}")
    b=$(blocks "${label}_long" "${template//@/$((2 * short))}")
    awk -v l="$label" -v a="$a" -v b="$b" -v n="$short" 'BEGIN {
        printf "%-4s %8.2f heap allocations per pass\n", l, (b - a) / n }'
}

per_pass W1 'POWTORZ @ [NP 1 PW 1]'
per_pass W2 'PRZYPISZ "x 0
PRZYPISZ "i 0
POWTORZ @ [PRZYPISZ "i :i + 1 PRZYPISZ "x (:x + :i * 2) RESZTA 7]
PISZ :x'
# W3 by depth: one level deeper doubles the calls, so the difference is per call.
w3() {
    printf 'OTO DRZEWO :d :l\nJEZELI :d > 0 [NP :l LW 30 DRZEWO :d - 1 :l * 0,7 PW 60 DRZEWO :d - 1 :l * 0,7 LW 30 NP -:l]\nJUZ\nDRZEWO %d 100' "$1"
}
a=$(blocks w3_short "$(w3 10)")
b=$(blocks w3_long "$(w3 11)")
awk -v a="$a" -v b="$b" 'BEGIN { printf "W3   %8.2f heap allocations per call\n", (b - a) / 2048 }'
