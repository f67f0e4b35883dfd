# Shared by the speed scripts: runs `tolmo run --no-wait` under /usr/bin/time -v and reads the
# wall clock, the CPU time and the peak memory. Expects $tolmo and $work to be set.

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

# Seconds between two `date +%s.%N` readings; /usr/bin/time's own clock shows only hundredths,
# too coarse for runs of a tenth of a second.
seconds_between() {
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", b - a }'
}

# Runs a program text under the name NAME; prints "wall_seconds cpu_seconds peak_kb".
measure_program() {
    local name=$1 text=$2
    local program="$work/$name.tgo"
    printf '%s\n' "$text" >"$program"
    local start end
    start=$(date +%s.%N)
    /usr/bin/time -v "$tolmo" run --no-wait "$program" >"$work/out" 2>"$work/time_$name" || {
        echo "tolmo run failed:" >&2
        cat "$work/time_$name" >&2
        exit 1
    }
    end=$(date +%s.%N)
    echo "$(seconds_between "$start" "$end") $(cpu_seconds "$work/time_$name") $(peak_kb "$work/time_$name")"
}

# Runs a program text RUNS times (default 1) and prints the median "wall_seconds cpu_seconds
# peak_kb", each figure its own median: a busy shared machine makes single runs noisy.
measure_median() {
    local name=$1 text=$2 runs=${3:-1} i
    for ((i = 0; i < runs; i++)); do
        measure_program "$name" "$text"
    done | awk '{ w[NR] = $1; c[NR] = $2; k[NR] = $3 }
        function median(a, n,   i, j, t) {
            for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
            return (n % 2) ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
        END { printf "%s %s %d\n", median(w, NR), median(c, NR), median(k, NR) }'
}

# Prints one workload's line: label, wall and CPU seconds, peak memory.
report_workload() {
    local label=$1 result=$2
    read -r seconds cpu kb <<<"$result"
    printf '%-4s %6.3f s wall  (%6.3f s CPU)  peak %d KB\n' "$label" "$seconds" "$cpu" "$kb"
}
