#!/usr/bin/env bash
# Installs what is missing, builds both configurations (plain and AddressSanitizer +
# UndefinedBehaviorSanitizer) and runs every test in both, then the fuzz targets briefly, then
# builds the web site and runs the browser tests on it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
status=0
for kind in release sanitize; do
  echo "== $kind build"
  "$top/scripts/build.sh" "$kind"
  echo "== $kind tests"
  (cd "$top/build/$kind" && ctest --output-on-failure -j"$(nproc)") || status=1
done
# A distribution's plain Release build (-O3) with the system compiler must succeed, whatever
# that compiler warns of. The program alone is enough: it holds every source of the host.
echo "== packager build (plain Release, system compiler, no -Werror)"
"$top/scripts/build.sh" packager vantril || status=1

# The fuzz targets replay every kept input, then fuzz for 20 seconds each.
echo "== fuzz targets"
"$top/scripts/fuzz.sh" 20 || status=1

# The web site, and the browser tests that check its pages against the native program.
echo "== web build"
if "$top/scripts/build.sh" web; then
  echo "== browser tests"
  "$top/scripts/web-tests.sh" || status=1
else
  status=1
fi
exit $status
