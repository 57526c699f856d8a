#!/usr/bin/env bash
# Side-by-side runs of vexmora-cli and the usual command-line peers on the bench corpus:
# hex text reading and writing (basenc, xxd) and whole-file listings (objdump), with time and
# peak memory. Usage: bench/compare.sh [BUILD_DIR]   (default build/)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
cli="$build/bin/vexmora-cli"
bash "$here/make-corpus.sh" >/dev/null
export VEXMORA_CORPUS="$here/corpus"
big="$here/corpus/code16m.bin"
small="$here/corpus/libc.text"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

basenc --base16 -w0 "$big" >"$work/big.b16"
"$cli" hex --style 2 "$big" >"$work/big.style2"
"$cli" hex --style 3 "$big" >"$work/big.style3"
"$cli" hex --style 1 "$big" >"$work/big.style1"
xxd -p "$big" >"$work/big.xxd"

echo "== hex text to bytes, 16 MiB of code (outputs checked equal first)"
for f in big.b16 big.style1 big.style2 big.style3; do
    "$cli" unhex "$work/$f" | cmp -s - "$big" || { echo "unhex $f differs"; exit 1; }
done
hyperfine -N -w 2 -r 10 --export-markdown "$work/unhex.md" \
    "$cli unhex $work/big.b16" \
    "basenc --base16 -d $work/big.b16" \
    "xxd -r -p $work/big.xxd" \
    "$cli unhex $work/big.style1" \
    "$cli unhex $work/big.style3" >/dev/null
cat "$work/unhex.md"

echo "== bytes to hex text, 16 MiB of code"
hyperfine -N -w 2 -r 10 --export-markdown "$work/hex.md" \
    "$cli hex --style 2 -n 38 $big" \
    "basenc --base16 $big" \
    "xxd -p $big" \
    "$cli hex --style 1 $big" \
    "$cli hex --style 3 $big" >/dev/null
cat "$work/hex.md"

echo "== listings, method 2 beside objdump"
for f in "$small" "$big"; do
    hyperfine -N -w 1 -r 5 --export-markdown "$work/open.md" \
        "$cli open -m 2 $f" \
        "objdump -D -b binary -m i386 -M intel $f" >/dev/null
    cat "$work/open.md"
    "$cli" open -m 2 "$f" >"$work/listing"
    listing=$(stat -c %s "$work/listing")
    peak=$(/usr/bin/time -f %M "$cli" open -m 2 "$f" 2>&1 >/dev/null)
    objpeak=$(/usr/bin/time -f %M objdump -D -b binary -m i386 -M intel "$f" 2>&1 >/dev/null)
    echo "$(basename "$f"): listing $((listing / 1024)) KiB; peak memory vexmora-cli ${peak} KiB, objdump ${objpeak} KiB"
done

if [ -x "$build/bin/bench_window" ]; then
    echo "== Open through the window (offscreen), method 2"
    for f in libc_1_5MiB code_16MiB; do
        /usr/bin/time -f "peak memory %M KiB" "$build/bin/bench_window" --benchmark_filter="$f" 2>&1 |
            grep -E "BM_WindowOpen|peak memory"
    done
fi
