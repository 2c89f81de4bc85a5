#!/bin/sh
# clang-tidy with the checks of .clang-tidy over the program's own sources:
# platform, cards, driver, tamrix, app, cli and ui (not the generated moc and
# resource files). The tests and benchmarks are left out: parsing GoogleTest
# and Qt in each of them would triple the run, which stays at about two and a
# half minutes on two cores. It reads the compile commands of the ci build, so
# configure and build that first: the Qt sources need their generated headers.
#
#   cmake --preset ci && cmake --build --preset ci -j2
#   scripts/tidy.sh                  every file of ours
#   scripts/tidy.sh ui/ cards/x.cpp  only the files whose paths begin so
#
# JOBS (default 2) files run at a time; QUILLMAR_TIDY_BUILD names another
# build directory. scripts/test.sh runs it after the ci build; any finding
# fails the run, and the findings are printed (the whole output stays in the
# build directory's tidy.log).
set -eu
cd "$(dirname "$0")/.."
build=${QUILLMAR_TIDY_BUILD:-build/ci}
if [ ! -f "$build/compile_commands.json" ]; then
    echo "tidy: no $build/compile_commands.json; run cmake --preset ci and build it first" >&2
    exit 1
fi
root=$(pwd)
pattern="^$root/(platform|cards|driver|tamrix|app|cli|ui)/.*\\.(cpp|c)\$"
if [ $# -gt 0 ]; then
    pattern="^$root/($(echo "$@" | sed 's/ /|/g'))"
fi
start=$(date +%s)
# The compile commands are GCC's: clang need not know all of its warning options.
run-clang-tidy -p "$build" -j "${JOBS:-2}" -quiet -extra-arg=-Wno-unknown-warning-option \
    "$pattern" >"$build/tidy.log" 2>&1 || {
    sed 's/\x1b\[[0-9;]*m//g' "$build/tidy.log" | grep -E "(warning|error):" | sort -u
    echo "tidy: findings above (the whole output is in $build/tidy.log)" >&2
    exit 1
}
echo "tidy: clean in $(($(date +%s) - start)) s"
