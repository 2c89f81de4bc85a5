#!/bin/sh
# Builds the libFuzzer targets and runs each for SECONDS (default 15) on a copy
# of its seed corpus. A crash fails the run and leaves its input in build/fuzz/.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-15}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j2
for target in profile card_table reformat option_string profile_store profile_lines; do
    corpus=build/fuzz/corpus/$target
    mkdir -p "$corpus"
    cp fuzz/corpus/$target/* "$corpus/"
    # A store sequence runs a call or more for every few bytes: short inputs
    # keep each run quick.
    case $target in
        profile_store) max_len=512 ;;
        *) max_len=65536 ;;
    esac
    echo "fuzz_$target: ${seconds}s"
    (cd build/fuzz && ./bin/fuzz_$target -max_total_time="$seconds" -max_len="$max_len" \
        -print_final_stats=1 "corpus/$target" 2>&1 | grep -E "stat::number_of_executed_units|ERROR|SUMMARY" || true)
    [ -z "$(ls build/fuzz/crash-* build/fuzz/leak-* build/fuzz/timeout-* 2>/dev/null)" ] || {
        echo "fuzz_$target found a failing input"; exit 1; }
done
