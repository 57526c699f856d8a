#!/usr/bin/env bash
# Checks that vexmora-cli gives byte-identical results (standard output, standard error, exit
# status) before and after a change, over the bench corpus: disasm and open with every method,
# hex, unhex, strip, asm and programs. Usage:
#   bench/same-output.sh [OLD_BUILD_DIR] [NEW_BUILD_DIR]   (default new: build/)
# Without OLD_BUILD_DIR the commit $BASE (default a9f1ded) is built into a temporary folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bash "$here/make-corpus.sh" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ $# -ge 1 ]; then
    old=$(cd "$1" && pwd)
else
    base=${BASE:-a9f1ded}
    mkdir "$work/src"
    git -C "$here/.." archive "$base" | tar -x -C "$work/src"
    cmake -S "$work/src" -B "$work/src/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DVEXMORA_TESTS=OFF >/dev/null
    cmake --build "$work/src/build" --target vexmora-cli vexmora_engine_component >/dev/null
    old="$work/src/build"
fi
new=$(cd "${2:-$here/../build}" && pwd)

code="$here/corpus/libc.text"
"$new/bin/vexmora-cli" hex --style 3 "$code" >"$work/libc.hex"
"$new/bin/vexmora-cli" hex --style 1 -n 7 "$code" >"$work/libc.escaped"
"$new/bin/vexmora-cli" open -m 2 "$code" >"$work/libc.m2"
"$new/bin/vexmora-cli" open -m 2 -c "$code" >"$work/libc.src"
head -c 200000 "$work/libc.src" >"$work/part.src"
bash "$here/compare-program-as.sh" --print 20000 >"$work/program.s"
grep -v "label_that\|unknown" "$here/edge-program.s" >"$work/edges.s"

runs=(
    "open -m 1 $code" "open -m 2 $code" "open -m 3 $code"
    "open -m 1 -c $code" "open -m 2 -c $code" "open -m 3 -c $code"
    "open -m 1 -s 1234 -a 401000 $code" "open -m 3 -s 5 --crlf $code" "open -m 2 -s 9999999 $code"
    "disasm -m 1 $work/libc.hex" "disasm -m 2 $work/libc.hex" "disasm -m 3 $work/libc.hex"
    "disasm -m 1 -c -a 1000 $work/libc.escaped" "disasm -m 3 -c $work/libc.escaped"
    "hex --style 1 $code" "hex --style 2 -u $code" "hex --style 3 -n 7 --crlf $code"
    "unhex $work/libc.hex" "unhex $work/libc.escaped"
    "strip $work/libc.m2" "strip -k 9 --crlf $work/libc.m2"
    "asm --style 3 $work/part.src" "asm --each --mask $work/part.src"
    "asm --each --short --address 401000 $work/part.src" "asm --each --variant 1 $work/part.src"
    "asm --program --listing $work/program.s" "asm --program --org 401000 $work/program.s"
    "asm --program --shortest --org 7fff0000 $work/program.s" "asm --program --avoid 00 $work/program.s"
    "asm --program --listing $here/edge-program.s" "asm --program --listing --org 401000 $work/edges.s"
    "asm --program --avoid 00,ff --listing $work/edges.s"
)
differ=0
for args in "${runs[@]}"; do
    for side in old new; do
        dir=$old
        [ $side = new ] && dir=$new
        # shellcheck disable=SC2086
        set +e
        "$dir/bin/vexmora-cli" $args >"$work/$side.out" 2>"$work/$side.err"
        echo $? >"$work/$side.status"
        set -e
        sed -i "s|$dir|BUILD|g" "$work/$side.err"
    done
    if cmp -s "$work/old.out" "$work/new.out" && cmp -s "$work/old.err" "$work/new.err" &&
        cmp -s "$work/old.status" "$work/new.status"; then
        echo "same     $args ($(wc -c <"$work/new.out") bytes, exit $(cat "$work/new.status"))"
    else
        echo "DIFFERS  $args"
        differ=1
    fi
done
exit $differ
