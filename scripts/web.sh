#!/bin/sh
# Builds the web version of Mindwick (mw.html, mw.js, mw.wasm with the page,
# the data files and the bundled question sets, in build-web/site) and serves
# it on this machine to play in a browser:
#
#   sh scripts/web.sh              build, then serve on http://localhost:8080/mw.html
#   sh scripts/web.sh build        build only
#
# The question sets are compiled by the native tools: the native build named
# by MW_NATIVE_BUILD (default build-release) is built first for them. PORT
# chooses another port.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
native=${MW_NATIVE_BUILD:-$top/build-release}
web=$top/build-web
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

if [ ! -f "$native/CMakeCache.txt" ]; then
    cmake -S "$top" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMW_TESTS=OFF -DMW_BENCH=OFF >/dev/null
fi
cmake --build "$native" -j "$jobs" --target mwdata

# Emscripten's tools run on Node.js and need the JavaScript packages Debian
# installs with it (acorn), also when another Node.js comes first in PATH.
NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
export NODE_PATH
emcmake cmake -S "$top" -B "$web" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMW_WEB_DATA="$native/data" >/dev/null
cmake --build "$web" -j "$jobs"

[ "${1:-}" = build ] && exit 0
exec node "$top/web/serve.mjs" "$web/site" "${PORT:-8080}"
