#!/usr/bin/env bash
# Installs what running needs, builds the program (only what changed) and runs VANTRIL on the
# built-in machine. Extra arguments go to vantril (for example: scripts/run.sh --headless -- /?).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh" run
"$top/scripts/build.sh" release vantril >&2
exec "$top/build/release/vantril" "$@"
