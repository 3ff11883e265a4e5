#!/usr/bin/env bash
# Makes the release for other systems: build/release/vantril-VERSION-linux-ARCH.tar.gz, laid out
# as a prefix (bin/, share/) to unpack into one, with a program that needs only the C library.
#   tar -xzf vantril-VERSION-linux-x86_64.tar.gz -C ~/.local
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build.sh" release vantril >&2
cd "$top/build/release"
cpack -G TGZ
