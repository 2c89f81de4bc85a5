#!/bin/sh
# The profile service's targets on a generated database, each a ratio of two
# figures measured in this one run:
#   index load (cold, parse included)  <= 10x the yardstick (read() in 1 MiB
#                                      chunks, memchr for '\n') and >= 3x
#                                      faster than QSettings(IniFormat);
#   one selection (57 reads)           <= 10 us, 100,000 cards within 1.5x of
#                                      1,000, >= 3x faster than QSettings;
#   quillmar-cli convert ini -> csv    within 3x of quillmar-cli list on
#                                      the same file, csv -> ini within 6x;
#   quillmar-cli list                  within 8x of wc -l, peak RSS <= 2x the file.
# Usage: BUILD_DIR [CARDS] [RUNS]   (a Release build: cmake --preset ci)
set -eu
build=$1
cards=${2:-100000}
runs=${3:-5}
bin=$build/bin
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
ini=$dir/cards.ini
csv=$dir/cards.csv
"$bin/make-card-database" "$cards" "$ini"
"$bin/quillmar-cli" convert "$ini" "$csv" 2>/dev/null

# In-process figures: Google Benchmark's CSV, real time in its own unit.
"$bin/cards_bench" --benchmark_filter="^BM_(ReadLines|LoadCardIndex|QSettingsIndex)/$cards\$|^BM_(LoadMergedCard|QSettingsSelection)/(1000|$cards)\$" \
    --benchmark_min_time=1 --benchmark_format=csv 2>/dev/null >"$dir/bench.csv"
figure() { awk -F, -v name="\"$1\"" '$1 == name { print $3 }' "$dir/bench.csv"; }

. "$(dirname "$0")/timing.sh"
# Runs interleaved, so a busy machine slows all commands alike.
i=0
while [ "$i" -lt "$runs" ]; do
    took wc -l "$ini" >>"$dir/wc"
    took "$bin/quillmar-cli" list --db "$ini" >>"$dir/list"
    took "$bin/quillmar-cli" convert "$ini" "$dir/out.csv" >>"$dir/to_csv"
    took "$bin/quillmar-cli" convert "$csv" "$dir/out.ini" >>"$dir/to_ini"
    i=$((i + 1))
done
rss=$(/usr/bin/time -f %M "$bin/quillmar-cli" list --db "$ini" 2>&1 >/dev/null | tail -1)
size=$(stat -c %s "$ini")

# The QSettings comparison is built only with QUILLMAR_BENCH_QSETTINGS (Qt Core).
qsettings_missing="QSettings not compared (cards_bench built without QUILLMAR_BENCH_QSETTINGS)"
echo "$cards cards, $size bytes; benchmarks at least 1 s each; commands median of $runs runs"
echo "$(figure "BM_ReadLines/$cards") $(figure "BM_LoadCardIndex/$cards") $(figure "BM_QSettingsIndex/$cards")" |
    awk -v qsettingsMissing="$qsettings_missing" '{ printf "index load %.1f ms: %.1fx the yardstick (%.1f ms), ", $2, $2 / $1, $1
           if (NF < 3) print qsettingsMissing; else printf "%.1fx faster than QSettings (%.1f ms)\n", $3 / $2, $3 }'
echo "$(figure BM_LoadMergedCard/1000) $(figure "BM_LoadMergedCard/$cards") $(figure "BM_QSettingsSelection/$cards")" |
    awk -v qsettingsMissing="$qsettings_missing" '{ printf "selection %.2f us; 1,000 cards %.2f us (%.2fx); ", $2, $1, $2 / $1
           if (NF < 3) print qsettingsMissing; else printf "%.1fx faster than QSettings (%.2f us)\n", $3 / $2, $3 }'
echo "$(median "$dir/wc") $(median "$dir/list") $(median "$dir/to_csv") $(median "$dir/to_ini") $rss $size" |
    awk '{ printf "list %.3f s: %.1fx wc -l (%.3f s); peak RSS %.1f MB, %.2fx the file\n",
           $2, $2 / $1, $1, $5 / 1024, $5 * 1024 / $6
           printf "convert ini -> csv %.3f s: %.1fx list\n", $3, $3 / $2
           printf "convert csv -> ini %.3f s: %.1fx list\n", $4, $4 / $2 }'
