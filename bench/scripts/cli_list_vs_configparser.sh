#!/bin/sh
# quillmar-cli list against a configparser script on the same generated
# database; prints both times and their ratio. Usage: BIN_DIR [CARDS]
set -eu
bin=$1
cards=${2:-100000}
here=$(dirname "$0")
db=$(mktemp --suffix=.ini)
trap 'rm -f "$db"' EXIT
"$bin/make-card-database" "$cards" "$db"
now() { date +%s.%N; }
t0=$(now); "$bin/quillmar-cli" list --db "$db" >/dev/null 2>&1; t1=$(now)
python3 "$here/list_index.py" "$db" >/dev/null 2>&1; t2=$(now)
echo "$t0 $t1 $t2" | awk -v n="$cards" '{ c = $2 - $1; p = $3 - $2;
    printf "cards %d: quillmar-cli list %.3f s, configparser %.3f s, ratio %.1fx\n", n, c, p, p / c }'
