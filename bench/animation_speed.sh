#!/usr/bin/env bash
# Speed of `tolmo run --animation` seen from outside: the million-stroke program
# POWTÓRZ 1000000 [NP 1 PW 1] exported as an animated GIF of FRAMES frames (default 200) of
# 800 x 600 pixels; prints the wall clock and CPU time of the run with the export, of the run
# alone, and the size of the file.
#
#   bench/animation_speed.sh PATH/TO/tolmo [FRAMES]
set -euo pipefail

if [[ $# -lt 1 || ! -x "$1" ]]; then
    echo "usage: $0 PATH/TO/tolmo [FRAMES]" >&2
    exit 64
fi
tolmo=$1
frames=${2:-200}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$(dirname "$0")/speed_common.sh"

program="$work/strokes.tgo"
printf 'POWTORZ 1000000 [NP 1 PW 1]\n' >"$program"
/usr/bin/time -v "$tolmo" run --no-wait "$program" >/dev/null 2>"$work/time_run"
/usr/bin/time -v "$tolmo" run --no-wait --frames "$frames" --size 800x600 --animation "$work/a.gif" "$program" \
    >/dev/null 2>"$work/time_gif"
run_s=$(wall_seconds "$work/time_run")
gif_s=$(wall_seconds "$work/time_gif")
gif_cpu=$(cpu_seconds "$work/time_gif")
bytes=$(stat -c %s "$work/a.gif")
awk -v r="$run_s" -v g="$gif_s" -v c="$gif_cpu" -v f="$frames" -v b="$bytes" 'BEGIN {
    printf "run alone %6.2f s wall; run with %d frames of 800x600: %6.2f s wall (%6.2f s CPU), export %6.2f s, %.1f MB\n",
           r, f, g, c, g - r, b / 1048576 }'
