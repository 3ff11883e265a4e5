#!/usr/bin/env bash
# Builds VANTRIL's web site and serves it on this computer: open the address it prints.
#   web.sh [PORT]     (default 8000; only this computer can reach it)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
port=${1:-8000}
"$top/scripts/setup.sh" web
"$top/scripts/build.sh" web
echo "VANTRIL's site: http://localhost:$port/  (Ctrl-C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$top/build/web/site"
