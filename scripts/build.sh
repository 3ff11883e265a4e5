#!/usr/bin/env bash
# Configures and builds one configuration: build.sh release|sanitize
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-release}
case "$kind" in
  release)  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  sanitize) flags=(-DCMAKE_BUILD_TYPE=Debug -DVANTRIL_SANITIZE=ON) ;;
  *) echo "build.sh: expected release or sanitize, got '$kind'" >&2; exit 64 ;;
esac
cmake -S "$top" -B "$top/build/$kind" "${flags[@]}" >/dev/null
cmake --build "$top/build/$kind" -j"$(nproc)"
