#!/usr/bin/env bash
# Runs the browser tests of the web build (tests/web) in Debian's Chromium. Needs the site
# (scripts/build.sh web) and the native program it is compared with (scripts/build.sh release
# vantril). The npm packages are installed from the lockfile when they are missing or the
# lockfile changed since; no browser is ever downloaded (puppeteer-core brings none).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top/tests/web"
# node_modules keeps a copy of the lockfile it was installed from.
if ! cmp -s package-lock.json node_modules/.installed-from-lock 2>/dev/null; then
  npm ci --no-audit --no-fund
  cp package-lock.json node_modules/.installed-from-lock
fi
# The files are named one by one: Node 18 and 20 both take file names, while a folder name
# means different things to their test runners.
exec node --test ./*.test.mjs
