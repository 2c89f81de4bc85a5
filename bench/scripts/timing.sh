# Sourced by the comparison scripts: timing a command and the median of runs.

now() { date +%s.%N; }

# Seconds the command takes, its output discarded.
took() {
    t0=$(now)
    "$@" >/dev/null 2>&1 || true
    t1=$(now)
    echo "$t0 $t1" | awk '{ printf "%.4f\n", $2 - $1 }'
}

# The median of the numbers in file $1, one a line.
median() { sort -n "$1" | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'; }
