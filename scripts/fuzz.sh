#!/bin/sh
# Builds the libFuzzer targets and runs each for SECONDS (default 15) on a copy
# of its seed corpus. A target fails when its fuzzer exits with an error or
# leaves an input behind (crash-, leak-, timeout- or oom-): every target
# runs, then the run fails naming the failed ones. Each run's inputs go to
# build/fuzz/artifacts/<target>/, emptied first, so only this run's count;
# a fuzzer's whole output is in build/fuzz/artifacts/<target>.log.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-15}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j2
failed=
for target in profile card_table reformat option_string profile_store profile_lines library_image numbers; do
    corpus=build/fuzz/corpus/$target
    artifacts=build/fuzz/artifacts/$target
    log=build/fuzz/artifacts/$target.log
    mkdir -p "$corpus"
    cp fuzz/corpus/$target/* "$corpus/"
    rm -rf "$artifacts"
    mkdir -p "$artifacts"
    # A store sequence runs a call or more for every few bytes: short inputs
    # keep each run quick.
    case $target in
        profile_store) max_len=512 ;;
        *) max_len=65536 ;;
    esac
    echo "fuzz_$target: ${seconds}s"
    status=0
    build/fuzz/bin/fuzz_$target -max_total_time="$seconds" -max_len="$max_len" \
        -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1 || status=$?
    grep -E "stat::number_of_executed_units|ERROR|SUMMARY" "$log" || true
    found=$(ls "$artifacts" | grep -E '^(crash|leak|timeout|oom)-' || true)
    if [ "$status" -ne 0 ] || [ -n "$found" ]; then
        echo "fuzz_$target failed: exit status $status${found:+, inputs in $artifacts/:}" $found
        failed="$failed fuzz_$target"
    fi
done
if [ -n "$failed" ]; then
    echo "fuzz: failed:$failed (whole output in build/fuzz/artifacts/<target>.log)" >&2
    exit 1
fi
