#!/usr/bin/env bash
# Installs what VANTRIL needs on Debian 12 (run as root). Safe to run again: only missing
# packages are installed.
#   setup.sh          everything to build and test
#   setup.sh run      only what building and running the program needs
#   setup.sh web      what building and serving the web site needs
set -euo pipefail
run_packages=(build-essential cmake pkg-config libtomlplusplus-dev libncurses-dev
              # the report writers (PNG and JSON) and the service trace
              libpng-dev nlohmann-json3-dev
              # real firmware images: the emulated machines' ROMs and the pictures' VGA font
              vgabios seabios
              # the DOS capture program, and its floppy images (mkfs.fat and fsck.fat of
              # dosfstools, mcopy of mtools)
              nasm dosfstools mtools)
# The web build: Debian's emscripten (with its node), python3 for the site's maker and server.
web_packages=(emscripten python3)
test_packages=(libgtest-dev libgmock-dev googletest tmux)
# Every test run builds four configurations; ccache keeps a second run from compiling again.
test_packages+=(ccache)
# Terminal types beyond the base set (xterm-16color) for the colour tests.
test_packages+=(ncurses-term)
# The peers the report tests check the exports with.
test_packages+=(ansilove chromium python3-jsonschema)
# A Linux console font (console-setup's Uni2-VGA16): the pictures' font where no VGA BIOS
# image is installed, checked against the VGA BIOS's.
test_packages+=(console-setup-linux)
# Packaging and the install tests: dpkg-deb and dpkg-shlibdeps, the manual page reader, and
# debootstrap for the clean Debian 12 the package is installed into.
test_packages+=(dpkg-dev man-db debootstrap)
# Debian's package checker, which the package the install recipe makes must satisfy.
test_packages+=(lintian)
# The shells whose completions the install tests type at (bash is always there).
test_packages+=(zsh fish)
# The capture program's round trip through a real DOS, its A: drive a FAT12 diskette image
# (made with dosfstools and mtools, which the build installs).
test_packages+=(dosbox)
# The libFuzzer targets (scripts/fuzz.sh).
test_packages+=(clang-14 libclang-rt-14-dev)
# The browser tests of the web build (scripts/web-tests.sh) install their driver,
# puppeteer-core, with npm; Debian's npm brings Node.js along. A Node.js installed with its own
# npm (which conflicts with Debian's package) already has what they need.
command -v npm >/dev/null || test_packages+=(npm)
case "${1:-test}" in
  run)  packages=("${run_packages[@]}") ;;
  web)  packages=("${run_packages[@]}" "${web_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${web_packages[@]}" "${test_packages[@]}") ;;
  *) echo "setup.sh: expected run, web or test, got '$1'" >&2; exit 64 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  if ((EUID != 0)); then
    echo "setup.sh: missing packages: ${missing[*]} (install them as root, or see README.md)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
