#!/bin/sh
# Installs what is missing, builds everything and runs every test: the release
# build with warnings as errors, the formatting check, then the whole suite
# again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

cmake --preset ci
cmake --build --preset ci -j2
ctest --preset ci -j2
# The Debian package of that build, unpacked and tried, never installed.
./scripts/check-package.sh build/ci

git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

./scripts/fuzz.sh 15

cmake --preset asan-ubsan
cmake --build --preset asan-ubsan -j2
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --preset asan-ubsan -j2
