#!/bin/sh
# Installs what is missing, builds everything and runs every test: the unit
# and end-to-end tests, then the same under AddressSanitizer and
# UndefinedBehaviorSanitizer. A compiler warning fails the build.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
# CMAKE_BUILD_PARALLEL_LEVEL limits the jobs of the builds and the test runs.
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

cmake -S "$top" -B "$top/build-test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMW_WERROR=ON >/dev/null
cmake --build "$top/build-test" -j "$jobs"
(cd "$top/build-test" && ctest --output-on-failure -j "$jobs")

cmake -S "$top" -B "$top/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMW_SANITIZE=ON -DMW_WERROR=ON >/dev/null
cmake --build "$top/build-asan" -j "$jobs"
(cd "$top/build-asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure -j "$jobs")
echo "All tests passed."
