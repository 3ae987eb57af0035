#!/bin/sh
# Installs what is missing, checks the layering of the folders, builds
# everything and runs every test: the unit and end-to-end tests one per
# process, then the whole unit-test program in one process (so that state one
# test leaves behind fails loudly), the web version in a real browser, then
# the native tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
# A compiler warning fails the native builds.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
sh "$top/scripts/check-layers.sh"
# CMAKE_BUILD_PARALLEL_LEVEL limits the jobs of the builds and the test runs.
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

# The unit tests in one process, with the data folder of that build.
one_process() {
    (cd "$1" && MW_DATADIR="$1/data" ./tests/mw_tests --gtest_brief=1)
}

cmake -S "$top" -B "$top/build-test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMW_WERROR=ON >/dev/null
cmake --build "$top/build-test" -j "$jobs"
(cd "$top/build-test" && ctest --output-on-failure -j "$jobs")
one_process "$top/build-test"

# The web version, built once, played in a real browser (headless Chromium)
# against the pictures the program above draws on its headless machine.
MW_NATIVE_BUILD="$top/build-test" sh "$top/scripts/web.sh" build
status=0
node "$top/tests/web/browser-test.mjs" --site "$top/build-web/site" --mw "$top/build-test/mw" || status=$?
if [ "$status" -eq 77 ]; then
    echo "The browser test was skipped: the browser cannot start on this machine."
elif [ "$status" -ne 0 ]; then
    exit "$status"
fi

cmake -S "$top" -B "$top/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMW_SANITIZE=ON -DMW_WERROR=ON >/dev/null
cmake --build "$top/build-asan" -j "$jobs"
(cd "$top/build-asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure -j "$jobs")
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 one_process "$top/build-asan"
echo "All tests passed."
