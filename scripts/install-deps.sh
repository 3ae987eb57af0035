#!/bin/sh
# Installs the Debian packages of scripts/packages.txt that are missing (and
# npm, when Node.js came without it), then the browser test's JavaScript
# packages (tests/web, at the versions its package-lock.json fixes).
# Needs root (or sudo) for the Debian packages. Does nothing when everything
# is installed.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
missing=""
for pkg in $(grep -v '^#' "$here/packages.txt"); do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $pkg"
    fi
done
if [ -n "$missing" ]; then
    echo "Installing:$missing"
    if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
fi
if ! command -v npm >/dev/null 2>&1; then
    echo "Installing: npm"
    if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends npm
fi
if [ ! -f "$top/tests/web/node_modules/puppeteer-core/package.json" ]; then
    echo "Installing: the browser test's packages (tests/web)"
    (cd "$top/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
fi
