#!/bin/sh
# Writes tools/mwdc/code-order.txt: the functions mwdc runs while it compiles
# a question set (measuring its texts with the game's font) and writes its
# database with --stats, one linker symbol a
# line. The static mwdc is linked with its
# code in this order (lld's --symbol-ordering-file), so that the code that
# runs lies together and only its pages are resident; functions renamed since
# the list was made are simply placed as usual. Run it again after large
# changes to the compiler (needs valgrind):
#
#   sh scripts/mwdc-code-order.sh BUILD/tools/mwdc/mwdc SET.yaml
#
# where SET.yaml is a large question set (bench/compile.cpp's largest set).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
mwdc=$1
set=$2
out=$(mktemp)
db=$(mktemp)
trap 'rm -f "$out" "$db"' EXIT
# The game's font is found in the data folder, as the benchmark's mwdc finds
# it, so that the code measuring texts with it is in the list too.
MW_DATADIR="$top/data" valgrind --tool=callgrind --demangle=no --callgrind-out-file="$out" "$mwdc" --stats -w -o "$db" "$set" \
    >/dev/null 2>&1
# Each function's name is given once, where callgrind first names it.
sed -n "s/^c\{0,1\}fn=([0-9]*) \([^' ]*\).*/\1/p" "$out" | grep -v '^0x' | awk '!seen[$0]++' \
    > "$top/tools/mwdc/code-order.txt"
wc -l < "$top/tools/mwdc/code-order.txt"
