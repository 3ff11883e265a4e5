#!/bin/sh
# Makes a capture floppy: a FAT12 diskette image of SIZE KB (360 or 1200 for 5.25", 720 or
# 1440 for 3.5") holding VCAPTURE.COM and READ.ME (its line ends made CR LF for DOS), with
# dosfstools and mtools, and checks it by reading it back. The image is made beside IMAGE and
# renamed into place, so that a failed run leaves no image that looks whole.
# Usage: make_floppy.sh SIZE IMAGE VCAPTURE.COM READ.ME
# The tools may be named by MKFS_FAT, FSCK_FAT and MCOPY (the build names the ones it found).
set -eu
size=$1 image=$2 program=$3 readme=$4
mkfs_fat=${MKFS_FAT:-/usr/sbin/mkfs.fat} fsck_fat=${FSCK_FAT:-/usr/sbin/fsck.fat} mcopy=${MCOPY:-mcopy}
# mtools reads no configuration of the user's and accepts an image whatever its geometry.
export MTOOLSRC=/dev/null MTOOLS_SKIP_CHECK=1
work=$image.new
dos_readme=$image.READ.ME
back=$image.back
trap 'rm -f "$work" "$dos_readme" "$back"' EXIT
rm -f "$work"
# A fixed volume serial number and file-system times; the two files keep their own times.
"$mkfs_fat" -C -F 12 -n VCAPTURE --invariant "$work" "$size" >/dev/null
sed 's/$/\r/' "$readme" >"$dos_readme"
"$mcopy" -i "$work" -m "$program" ::VCAPTURE.COM
"$mcopy" -i "$work" -m "$dos_readme" ::READ.ME
# Read back: a clean FAT12 file system that gives both files back byte for byte.
"$fsck_fat" -n "$work" >/dev/null
for pair in "VCAPTURE.COM:$program" "READ.ME:$dos_readme"; do
  "$mcopy" -n -i "$work" "::${pair%%:*}" "$back"
  cmp -s "$back" "${pair#*:}" || { echo "make_floppy.sh: ${pair%%:*} reads back wrong from $image" >&2; exit 1; }
  rm -f "$back"
done
mv -f "$work" "$image"
