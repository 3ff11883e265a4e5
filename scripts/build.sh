#!/usr/bin/env bash
# Configures and builds one configuration: build.sh release|sanitize|packager|web [TARGET...]
#   release    the everyday build, warnings as errors; the program needs only the C library
#              (VANTRIL_PORTABLE), as in the release tarball scripts/release.sh makes of it
#   sanitize   AddressSanitizer and UndefinedBehaviorSanitizer, warnings as errors
#   packager   a plain Release build exactly as a distribution builds it (-O3, no -Werror):
#              it must succeed whatever the system compiler warns of; README's install
#              recipe configures the same folder the same way, so neither rebuilds the other
#   web        the WebAssembly module and the static site (build/web/site), with Debian's
#              emscripten; the native release program is built first, to draw the gallery
# Without targets, everything (program, tests, benchmarks, manual) is built. Nothing is
# rebuilt when nothing changed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-release}
shift || true
case "$kind" in
  release)  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTRIL_WERROR=ON -DVANTRIL_PORTABLE=ON) ;;
  sanitize) flags=(-DCMAKE_BUILD_TYPE=Debug -DVANTRIL_SANITIZE=ON -DVANTRIL_WERROR=ON) ;;
  packager) flags=(-DCMAKE_BUILD_TYPE=Release -DVANTRIL_WERROR=OFF) ;;
  web)      flags=(-DCMAKE_BUILD_TYPE=MinSizeRel -DVANTRIL_WERROR=ON
                   -DVANTRIL_NATIVE_PROGRAM="$top/build/release/vantril") ;;
  *) echo "build.sh: expected release, sanitize, packager or web, got '$kind'" >&2; exit 64 ;;
esac
build="$top/build/$kind"
# ccache (where installed) shares its results between checkouts in other folders, a CI clone
# included: paths below the checkout are hashed relative to it.
export CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=true
configure=(cmake)
if [[ $kind == web ]]; then
  "$top/scripts/build.sh" release vantril
  # Debian's emscripten finds its JavaScript tools (acorn) only through Debian's node folder.
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
  configure=(emcmake cmake)
fi
"${configure[@]}" -S "$top" -B "$build" "${flags[@]}" >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
