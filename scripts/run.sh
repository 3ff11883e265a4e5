#!/usr/bin/env bash
# Installs what is missing, builds, and runs VANTRIL on the built-in machine.
# Extra arguments go to vantril (for example: scripts/run.sh --headless -- /?).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh" release
exec "$top/build/release/vantril" "$@"
