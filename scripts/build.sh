#!/usr/bin/env bash
# Configures and builds one configuration: build.sh release|sanitize|packager [TARGET...]
#   release    the everyday build, warnings as errors
#   sanitize   AddressSanitizer and UndefinedBehaviorSanitizer, warnings as errors
#   packager   a plain Release build exactly as a distribution builds it (-O3, no -Werror):
#              it must succeed whatever the system compiler warns of
# Without targets, everything (program, tests, benchmarks, manual) is built. Nothing is
# rebuilt when nothing changed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-release}
shift || true
case "$kind" in
  release)  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTRIL_WERROR=ON) ;;
  sanitize) flags=(-DCMAKE_BUILD_TYPE=Debug -DVANTRIL_SANITIZE=ON -DVANTRIL_WERROR=ON) ;;
  packager) flags=(-DCMAKE_BUILD_TYPE=Release -DVANTRIL_WERROR=OFF) ;;
  *) echo "build.sh: expected release, sanitize or packager, got '$kind'" >&2; exit 64 ;;
esac
build="$top/build/$kind"
cmake -S "$top" -B "$build" "${flags[@]}" >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
