#!/bin/sh
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, undefined behaviour fatal) in build-fuzz/ and
# runs each one for SECONDS (default 60), niced, from its seeds in
# fuzz/corpus/<target>/ (plus the built question databases for
# fuzz_database). New inputs go to a scratch folder removed at the end; an
# input that crashes, hangs (30 s) or leaks is kept as fuzz-crash-<target>-*
# in the top folder. Prints, for each target: runs, coverage (edges and
# features), the input length limit reached and the longest input kept.
#
#   sh scripts/fuzz.sh [SECONDS] [TARGET]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
only=${2:-}
build="$top/build-fuzz"
if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DMW_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
nice -n 10 cmake --build "$build" -j 2 >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The longest input each target is given: whole question sets for the
# importers, whole databases for the database reader, and the bundled
# background picture (about 30 KB) and icon files (about 12 KB) for theirs.
max_len() {
    case "$1" in
    fuzz_mwdc_import) echo 262144 ;;
    fuzz_database) echo 262144 ;;
    fuzz_answers | fuzz_script | fuzz_savedgame) echo 65536 ;;
    fuzz_picture | fuzz_icons) echo 32768 ;;
    *) echo 8192 ;;
    esac
}

status=0
printf '%-20s %10s %8s %8s %8s %10s\n' target runs cov ft limit longest
for path in "$build"/fuzz/fuzz_*; do
    [ -x "$path" ] || continue
    target=$(basename "$path")
    [ -z "$only" ] || [ "$only" = "$target" ] || continue
    mkdir "$work/$target"
    extra=""
    [ "$target" = fuzz_database ] && [ -d "$build/data" ] && extra="$build/data"
    log="$work/$target.log"
    # shellcheck disable=SC2086
    if ! nice -n 10 "$path" -max_total_time="$seconds" -max_len="$(max_len "$target")" -timeout=30 \
        -print_final_stats=1 -artifact_prefix="$top/fuzz-crash-$target-" \
        "$work/$target" "$top/fuzz/corpus/$target" $extra >"$log" 2>&1; then
        echo "$target: FAILED"
        tail -40 "$log"
        status=1
        continue
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    last=$(grep -E '^#[0-9]+' "$log" | tail -1)
    cov=$(echo "$last" | sed -n 's/.*cov: \([0-9]*\).*/\1/p')
    ft=$(echo "$last" | sed -n 's/.*ft: \([0-9]*\).*/\1/p')
    lim=$(grep -E '^#[0-9]+' "$log" | sed -n 's/.*lim: \([0-9]*\).*/\1/p' | sort -n | tail -1)
    longest=$(find "$work/$target" "$top/fuzz/corpus/$target" -type f -printf '%s\n' | sort -n | tail -1)
    printf '%-20s %10s %8s %8s %8s %10s\n' "$target" "$runs" "$cov" "$ft" "${lim:-?}" "$longest"
done
exit $status
