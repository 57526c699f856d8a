#!/usr/bin/env bash
# Makes the benchmark corpus from real x86 code: the .text sections of Debian's C library.
# Writes into bench/corpus/ (never committed):
#   libc.text   the .text section of the i386 libc.so.6 (about 1.5 MiB)
#   code16m.bin 16 MiB made of .text sections of the i386 package's libraries
#   libc64.text the .text section of the amd64 libc.so.6 of version LIBC64_VERSION (64-bit code)
set -euo pipefail

# The amd64 library's version is pinned, so that figures taken on it compare across machines.
LIBC64_VERSION=2.36-9+deb12u14

here=$(cd "$(dirname "$0")" && pwd)
out="$here/corpus"
[ -s "$out/code16m.bin" ] && [ -s "$out/libc.text" ] && [ -s "$out/libc64.text" ] && exit 0
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

if [ ! -s "$out/libc64.text" ]; then
    (cd "$work" && apt-get download -qq "libc6:amd64=$LIBC64_VERSION" 2>/dev/null || {
        $sudo apt-get update -qq && apt-get download -qq "libc6:amd64=$LIBC64_VERSION"
    } 2>/dev/null || {
        # A point release may have replaced the pinned version in the archive.
        echo "make-corpus.sh: libc6:amd64 $LIBC64_VERSION is gone; taking the archive's own" \
            "(figures on libc64.text then differ from those of the pinned version)" >&2
        apt-get download -qq libc6:amd64
    })
    dpkg-deb -x "$work"/libc6_*_amd64.deb "$work/x64"
    objcopy -O binary --only-section=.text "$(find "$work/x64" -name 'libc.so.6' | head -n 1)" \
        "$out/libc64.text"
fi
[ -s "$out/code16m.bin" ] && [ -s "$out/libc.text" ] && { ls -l "$out"; exit 0; }
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
    $sudo apt-get update -qq
fi
(cd "$work" && apt-get download -qq libc6:i386 2>/dev/null || {
    $sudo apt-get update -qq && apt-get download -qq libc6:i386
})
dpkg-deb -x "$work"/libc6_*_i386.deb "$work/x"

libc=$(find "$work/x" -name 'libc.so.6' | head -n 1)
objcopy -O binary --only-section=.text "$libc" "$out/libc.text"

: >"$work/all.text"
for so in $(find "$work/x" -name '*.so*' -type f | sort); do
    objcopy -O binary --only-section=.text "$so" "$work/one.text" 2>/dev/null || continue
    cat "$work/one.text" >>"$work/all.text"
done
# Repeat the sections until there are 16 MiB of them.
while [ "$(stat -c %s "$work/all.text")" -lt $((16 << 20)) ]; do
    cat "$work/all.text" "$work/all.text" >"$work/twice.text"
    mv "$work/twice.text" "$work/all.text"
done
head -c $((16 << 20)) "$work/all.text" >"$out/code16m.bin"
ls -l "$out"
