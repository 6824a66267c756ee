#!/usr/bin/env bash
# The whole test suite: a normal build (with the Windows build under wine),
# then the same suite built with AddressSanitizer and
# UndefinedBehaviorSanitizer, then once more with only the POSIX.1-2008
# calls that macOS and the BSDs take. The benchmarks are built (never run) on
# the way, so that they cannot fall behind the code.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON
cmake --build build -j "$jobs"
# The folder bench/lib.sh builds them in, so that a later benchmark run reuses it.
cmake -S bench -B build-bench-micro -DCMAKE_BUILD_TYPE=Release
cmake --build build-bench-micro -j "$jobs"
ctest --test-dir build --output-on-failure --no-tests=error -j "$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DWENDREL_SANITIZE=ON -DBUILD_TESTING=ON -DWENDREL_TEST_WINDOWS=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure --no-tests=error -j "$jobs"

# The package and cross suites build a tool of their own, without the option.
cmake -S . -B build-portable -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DWENDREL_PORTABLE_POSIX=ON \
  -DWENDREL_TEST_WINDOWS=OFF
cmake --build build-portable -j "$jobs"
ctest --test-dir build-portable --output-on-failure --no-tests=error -j "$jobs" -LE 'package|cross|fuzz'
