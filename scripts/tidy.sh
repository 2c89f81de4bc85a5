#!/bin/sh
# clang-tidy with the checks of .clang-tidy over our own sources (not the
# generated moc and resource files), two files at a time. It reads the
# compile commands of the ci build, so configure and build that first: the
# Qt sources need their generated headers.
#
#   cmake --preset ci && cmake --build --preset ci -j2
#   scripts/tidy.sh                  every file of ours
#   scripts/tidy.sh ui/ cards/x.cpp  only the files whose paths hold these
#
# scripts/test.sh runs it after the ci build; any finding fails the run.
set -eu
cd "$(dirname "$0")/.."
build=${QUILLMAR_TIDY_BUILD:-build/ci}
if [ ! -f "$build/compile_commands.json" ]; then
    echo "tidy: no $build/compile_commands.json; run cmake --preset ci and build it first" >&2
    exit 1
fi
root=$(pwd)
pattern="^$root/(platform|cards|driver|tamrix|cli|ui)/.*\\.(cpp|c)\$"
if [ $# -gt 0 ]; then
    pattern="^$root/($(echo "$@" | sed 's/ /|/g'))"
fi
start=$(date +%s)
run-clang-tidy -p "$build" -j "${JOBS:-2}" -quiet "$pattern" >"$build/tidy.log" 2>&1 || {
    grep -E "(warning|error):" "$build/tidy.log" | sort -u
    echo "tidy: findings above (the whole output is in $build/tidy.log)" >&2
    exit 1
}
echo "tidy: clean in $(($(date +%s) - start)) s"
