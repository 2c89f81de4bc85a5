#!/bin/sh
# Installs what is missing, checks the formatting, builds everything and runs
# every test: the release build with warnings as errors, clang-tidy over our
# sources, the fuzz targets, then the whole suite again under AddressSanitizer
# and UndefinedBehaviorSanitizer.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

# Formatting first: it takes seconds, the builds take many minutes.
git ls-files '*.cpp' '*.h' '*.c' | xargs clang-format --dry-run --Werror

cmake --preset ci
cmake --build --preset ci -j2
ctest --preset ci -j2
# The Debian package of that build, unpacked and tried, never installed.
./scripts/check-package.sh build/ci

./scripts/tidy.sh

./scripts/fuzz.sh 15

cmake --preset asan-ubsan
cmake --build --preset asan-ubsan -j2
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --preset asan-ubsan -j2

# --- Windows ------------------------------------------------------------------
# The cross builds: win64 tested under wine64 and compared with build/ci,
# win32 inspected, both packaged and the 64-bit installer tried. The native
# dialog's test needs a display: a virtual one.
xvfb-run -a ./scripts/test-windows.sh
