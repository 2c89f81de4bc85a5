#!/bin/bash
# Kills quillmar-cli's writing commands mid-write, over and over, for a few
# seconds: after each kill the target must be the old file or the new one,
# no temporary file of ours may be left (SIGKILL aside: see below), and the
# next save must succeed.
#
#   tests/cli/kill_loop.sh QUILLMAR_CLI SECONDS [KILLS_PER_PATH]
#
# SIGINT, SIGTERM and SIGHUP are caught: the tool removes its temporary file
# and dies of the signal. SIGKILL cannot be caught: on Linux the temporary
# file has no name until the moment before it is renamed into place, so one
# is left only when the kill falls between those two calls (1 in 600 kills
# here once); a later save removes it once it is ten minutes old. The loop
# counts such files and removes them. A database's intermediate file
# (OUT.inix) is kept by design, as a save that succeeds keeps it.
set -u
# Job control: without it a background job ignores SIGINT, as a shell has it.
set -m
cli=$1
seconds=${2:-5}
kills=${3:-1000000}
work=$(mktemp -d "${TMPDIR:-/tmp}/quillmar-kill-loop.XXXXXX")
trap 'rm -rf "$work"' EXIT

# A database large enough that a write takes some milliseconds.
{
    printf '[MODULE_INDEX]\r\n'
    for i in $(seq 1 4000); do printf '%d=40-%06d\r\n' "$i" "$i"; done
    for i in $(seq 1 4000); do
        printf '[40-%06d]\r\nbandwidth=1.0e9\r\nmax_dc_voltage=%d.5\r\nconfig=2x8\r\n' "$i" "$i"
    done
} > "$work/cards.ini"
export SOURCE_DATE_EPOCH=946684800

failures=0
killLeftovers=0
total=0
signals=(TERM INT HUP KILL)
fail() {
    echo "kill_loop: $*" >&2
    failures=$((failures + 1))
}

for target in out.csv out.ini export.csv; do
    dir="$work/$target.d"
    mkdir "$dir"
    case $target in
        export.csv) command=(export 40-110-021 "$dir/$target") ;;
        *) command=(convert "$work/cards.ini" "$dir/$target") ;;
    esac
    # The file a finished save writes, and how long a save takes: the kills
    # fall anywhere in that time, sync and rename included.
    started=$(date +%s%N)
    "$cli" "${command[@]}" 2> /dev/null || fail "$target: the first save failed"
    took=$((($(date +%s%N) - started) / 1000000 + 1))
    expected=$(cksum < "$dir/$target")
    n=0
    end=$((SECONDS + (seconds + 2) / 3))
    while ((n < kills && SECONDS < end)); do
        n=$((n + 1))
        total=$((total + 1))
        signal=${signals[RANDOM % ${#signals[@]}]}
        "$cli" "${command[@]}" 2> /dev/null &
        pid=$!
        # Somewhere between start-up and the end of the save.
        delay=$((RANDOM % took))
        sleep "$((delay / 1000)).$(printf '%03d' $((delay % 1000)))"
        kill -s "$signal" "$pid" 2> /dev/null
        wait "$pid" 2> /dev/null
        [[ $(cksum < "$dir/$target") == "$expected" ]] || fail "$target: neither old nor new after SIG$signal"
        for left in "$dir"/*.tmp-*; do
            [[ -e $left || -L $left ]] || continue
            if [[ $signal == KILL ]]; then
                killLeftovers=$((killLeftovers + 1))
            else
                fail "$target: SIG$signal left $(basename "$left")"
            fi
            rm -f "$left"
        done
        if ((n % 10 == 0)); then
            "$cli" "${command[@]}" 2> /dev/null || fail "$target: a save after kills failed"
        fi
    done
    "$cli" "${command[@]}" 2> /dev/null || fail "$target: the last save failed"
    [[ $(cksum < "$dir/$target") == "$expected" ]] || fail "$target: the last save wrote other bytes"
    for left in "$dir"/*; do
        case $(basename "$left") in
            "$target" | "$target"x) ;;
            *) fail "$target: $(basename "$left") left behind" ;;
        esac
    done
done
echo "kill_loop: $total kills, $killLeftovers temporary files left by SIGKILL, $failures failures"
((failures == 0))
