#!/usr/bin/env bash
# Builds the small executables the executable tests read: a 32-bit and a 64-bit ELF with gcc and
# a PE32 with the MinGW cross compiler, into the folder given. A compiler that is missing (or
# gcc without its 32-bit libraries) leaves its program out, with a message; the tests that need
# it skip.
set -u
here=$(cd "$(dirname "$0")" && pwd)
out=$1
mkdir -p "$out"
source=$here/patchme.c
build() {
    local name=$1
    shift
    if "$@" -O1 -o "$out/$name.tmp" "$source" 2>"$out/$name.log"; then
        mv "$out/$name.tmp" "$out/$name"
        rm -f "$out/$name.log"
    else
        rm -f "$out/$name" "$out/$name.tmp"
        echo "make-programs: $name not built: $* failed (see $out/$name.log)"
    fi
}
build patchme32 gcc -m32 -no-pie
build patchme64 gcc -no-pie
if command -v i686-w64-mingw32-gcc >/dev/null; then
    build patchme.exe i686-w64-mingw32-gcc
else
    rm -f "$out/patchme.exe"
    echo "make-programs: patchme.exe not built: i686-w64-mingw32-gcc is missing"
fi
exit 0
