#!/bin/sh
# quillmar-cli find (three conditions) and diff (two databases, 1 % of the
# cards changed) against quillmar-cli list on the same generated files. Runs
# are interleaved, so a busy machine slows all commands alike; prints the
# median times and the ratios. Usage: BUILD_DIR [CARDS] [RUNS]
set -eu
build=$1
cards=${2:-100000}
runs=${3:-5}
bin=$build/bin
[ -x "$bin/quillmar-cli" ] || bin=$build
cli=$bin/quillmar-cli
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
a=$dir/a.ini
b=$dir/b.ini

"$bin/make-card-database" "$cards" "$a"
# Card sections come in card order after the two leading sections; card i
# with i % 100 == 2 has its own values and no card names it as same-as, so
# giving it a new DC voltage changes exactly 1 % of the merged records.
awk '/^\[/ { card = ($0 ~ /^\[(IDENTIFICATION|MODULE_INDEX)\]/) ? -1 : n++ }
     card >= 0 && card % 100 == 2 && /^max_dc_voltage = / { sub(/= [0-9.]+/, "= 999.00") }
     { print }' "$a" >"$b"

set -- 'max_dc_voltage>=200' 'bandwidth>=1GHz' 'settling_time<=5ms'
# One checked run of each first: it warms the page cache, and a command that
# fails would otherwise be timed as fast.
found=$("$cli" find --db "$a" "$@" | wc -l)
changed=$("$cli" diff "$a" "$b" | grep -c '^~' || true)
expected=$(( (cards + 97) / 100 ))
if [ "$found" -eq 0 ] || [ "$changed" -ne "$expected" ]; then
    echo "unexpected results: find $found cards, diff $changed changes (want $expected)" >&2
    exit 1
fi

. "$(dirname "$0")/timing.sh"
i=0
while [ "$i" -lt "$runs" ]; do
    took "$cli" list --db "$a" >>"$dir/list_a"
    took "$cli" list --db "$b" >>"$dir/list_b"
    took "$cli" find --db "$a" "$@" >>"$dir/find"
    took "$cli" diff "$a" "$b" >>"$dir/diff"
    i=$((i + 1))
done
paste "$dir/list_a" "$dir/list_b" | awk '{ printf "%.4f\n", $1 + $2 }' >"$dir/list_ab"

echo "$cards cards, median of $runs runs; find: $* ($found cards); diff: $changed changes"
echo "$(median "$dir/list_a") $(median "$dir/list_ab") $(median "$dir/find") $(median "$dir/diff")" |
    awk '{ printf "list A %.3f s, list A + list B %.3f s\n", $1, $2
           printf "find %.3f s: %.1fx list A\n", $3, $3 / $1
           printf "diff %.3f s: %.1fx list A + list B\n", $4, $4 / $2 }'
