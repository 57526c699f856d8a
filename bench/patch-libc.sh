#!/usr/bin/env bash
# The patching job on a real library: makes Debian's i386 C library return 1 from isatty with
#   vexmora-cli patch libc.so.6 --at isatty -e 'mov eax, 1; ret' -o libc.patched
# shows the patched function as objdump decodes it, checks that no other byte changed, and times
# `info` and `open --symbol` on the largest shared library on this machine.
# Usage: bench/patch-libc.sh [BUILD_DIR]   (default build/)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
cli="$build/bin/vexmora-cli"
libc="$here/corpus/libc.so.6"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ ! -s "$libc" ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        $sudo dpkg --add-architecture i386
        $sudo apt-get update -qq
    fi
    (cd "$work" && apt-get download -qq libc6:i386)
    dpkg-deb -x "$work"/libc6_*_i386.deb "$work/x"
    mkdir -p "$here/corpus"
    cp "$(find "$work/x" -name libc.so.6 | head -n 1)" "$libc"
fi

echo "== vexmora-cli patch libc.so.6 --at isatty -e 'mov eax, 1; ret' -o libc.patched"
"$cli" patch "$libc" --at isatty -e 'mov eax, 1; ret' -o "$work/libc.patched" -m 2

echo "== objdump of the patched isatty"
address=$("$cli" info --symbols "$libc" | awk '$4 == "isatty" && !n++ { print $1 }')
objdump -d -M intel --start-address="$address" --stop-address=$((address + 16)) \
    "$work/libc.patched" | sed -n '/>:$/,$p'

echo "== bytes that differ (offset, old, new in octal)"
cmp -l "$libc" "$work/libc.patched" || true

largest=$(find /usr/lib /usr/lib64 /lib -name '*.so*' -type f -size +1M -printf '%s %p\n' \
    2>/dev/null | sort -n | tail -n 1 | cut -d' ' -f2)
symbol=$("$cli" info --symbols "$largest" | awk '$3 == "function" && !n++ { print $4 }')
echo "== the largest library here: $largest ($(stat -c %s "$largest") bytes), symbol $symbol"
if command -v hyperfine >/dev/null; then
    hyperfine -N -w 1 -r 5 "$cli info $largest" "$cli open $largest --symbol $symbol -m 2"
else
    time "$cli" info "$largest" >/dev/null
    time "$cli" open "$largest" --symbol "$symbol" -m 2 >/dev/null
fi
