#!/bin/sh
# Installs what is missing, builds Mindwick and plays the bundled sample
# question set in the play/ folder (git-ignored), where the game keeps its
# preferences and saved games. Extra arguments go to the game.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DMW_TESTS=OFF -DMW_BENCH=OFF >/dev/null
cmake --build "$top/build-release"
database=GENERAL
data="$top/build-release/data"
if ! ls "$data"/*.MWD >/dev/null 2>&1; then
    echo "The sample question set is not built yet: there is no database to play." >&2
    exit 1
fi
mkdir -p "$top/play"
# The databases, pictures and icons are refreshed; preferences and saved games stay.
for f in "$data"/*.MWD "$data"/*.PCX "$data"/*.MWI; do
    [ -e "$f" ] && cp "$f" "$top/play/"
done
cd "$top/play"
[ $# -eq 0 ] && set -- "$database"
MW_DATADIR="$data" exec "$top/build-release/mw" "$@"
