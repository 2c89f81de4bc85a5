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
# intercept_tls_get_addr=0: clang 14's leak checker can take a heap block
# for an old glibc's dynamic TLS header by the block's address alone, read a
# bogus range and crash after a test has passed (google/sanitizers#1322).
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --preset asan-ubsan -j2

# The Windows builds: win64 and win32 each built, inspected and its suites,
# the native dialog's and the maker's-driver ones among them, run under Wine
# (the 32-bit ones under Debian's 32-bit wine) on a virtual display, its
# answers and files compared with the Linux tool's above; both installers
# made, installed side by side, tried and uninstalled.
xvfb-run -a ./scripts/test-windows.sh
