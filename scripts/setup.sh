#!/usr/bin/env bash
# Installs what VANTRIL needs to build and test on Debian 12 (run as root). Safe to run again:
# only missing packages are installed.
set -euo pipefail
packages=(build-essential cmake pkg-config libtomlplusplus-dev libncurses-dev
          libgtest-dev libgmock-dev googletest tmux vgabios seabios
          nasm dosbox)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
