#!/bin/sh
# clang-tidy with the checks of .clang-tidy over the program's own sources of
# both platforms: platform, cards, driver, tamrix, app, cli and ui as the
# Linux build compiles them (not the generated moc and resource files), then
# win32/ and the *_win32.cpp files as the 64-bit Windows build compiles them,
# read by clang for the mingw-w64 target with mingw-w64's headers. The tests
# and benchmarks are left out: parsing GoogleTest and Qt in each of them
# would triple the run. It reads the compile commands of the ci build, so
# configure and build that first (the Qt sources need their generated
# headers); the win64 build is configured here when it is not yet (nothing
# of it needs building).
#
#   cmake --preset ci && cmake --build --preset ci -j2
#   scripts/tidy.sh                  every file of ours
#   scripts/tidy.sh ui/ cards/x.cpp  only the files whose paths begin so
#
# JOBS (default 2) files run at a time; QUILLMAR_TIDY_BUILD and
# QUILLMAR_TIDY_WINDOWS_BUILD name other build directories. scripts/test.sh
# runs it after the ci build; any finding fails the run, and the findings
# are printed (the whole output stays in each build directory's tidy.log).
set -eu
cd "$(dirname "$0")/.."
build=${QUILLMAR_TIDY_BUILD:-build/ci}
windows_build=${QUILLMAR_TIDY_WINDOWS_BUILD:-build/win64}
triple=x86_64-w64-mingw32
if [ ! -f "$build/compile_commands.json" ]; then
    echo "tidy: no $build/compile_commands.json; run cmake --preset ci and build it first" >&2
    exit 1
fi
if [ ! -f "$windows_build/compile_commands.json" ]; then
    cmake --preset win64 >/dev/null
fi
root=$(pwd)
start=$(date +%s)

# run DIR PATTERN [ARG...]: clang-tidy over the files of DIR's compile
# commands that PATTERN matches (narrowed to the paths given to the script).
run() {
    dir=$1 pattern=$2
    shift 2
    if [ -n "$only" ]; then
        pattern="(?=$pattern)^$root/($only)"
    fi
    # The compile commands are GCC's: clang need not know all of its warning options.
    run-clang-tidy -p "$dir" -j "${JOBS:-2}" -quiet -extra-arg=-Wno-unknown-warning-option \
        "$@" "$pattern" >"$dir/tidy.log" 2>&1 || {
        sed 's/\x1b\[[0-9;]*m//g' "$dir/tidy.log" | grep -E "(warning|error):" | sort -u
        echo "tidy: findings above (the whole output is in $dir/tidy.log)" >&2
        exit 1
    }
}
only=$(echo "$@" | sed 's/ /|/g')

run "$build" "^$root/(platform|cards|driver|tamrix|app|cli|ui)/.*\\.(cpp|c)\$"
linux=$(($(date +%s) - start))

# The Windows sources: clang for the mingw-w64 target, with GCC's C++ headers
# (the posix-thread ones the build uses), clang's own, then mingw-w64's.
# performance-no-int-to-ptr is left out there: the Win32 API hands pointers
# over as integers (LPARAM, GetWindowLongPtr), and the neutral headers hold a
# HANDLE as an intptr_t, so those casts are the interface, not a choice.
gcc_dirs=$(echo | "$triple-g++-posix" -E -x c++ - -v 2>&1 |
    sed -n '/#include <...> search starts here/,/End of search list/p' |
    sed -n 's/^ \(\/.*\)/\1/p' | xargs realpath)
set -- -checks=-performance-no-int-to-ptr -extra-arg=--target=$triple -extra-arg=-nostdinc
for dir in $gcc_dirs; do
    case $dir in */c++*) set -- "$@" "-extra-arg=-isystem$dir" ;; esac
done
set -- "$@" "-extra-arg=-isystem$(clang -print-resource-dir)/include"
for dir in $gcc_dirs; do
    case $dir in */lib/gcc/* | */c++*) ;; *) set -- "$@" "-extra-arg=-isystem$dir" ;; esac
done
run "$windows_build" \
    "^$root/(win32/.*|(platform|cards|driver|tamrix|app|cli)/[a-z_]*_win32|platform/win32_support)\\.cpp\$" "$@"
echo "tidy: clean in $(($(date +%s) - start)) s (Linux sources $linux s)"
