#!/usr/bin/env bash
# Lines per second of vexmora-cli asm beside GNU as, whole process each, on the same lines: the
# code-only diStorm listing of the bench corpus, and a generated mix of register, immediate and
# memory forms; each cut down to the lines that both accept. With BITS 64, 64-bit code: the listing
# of the amd64 libc and a mix of 64-bit registers.
# Usage: bench/compare-as.sh [BUILD_DIR] [BITS]   (default build/, 32)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
bits=${2:-32}
cli="$build/bin/vexmora-cli"
bash "$here/make-corpus.sh" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ "$bits" = 64 ]; then
    gas="as --64 -msyntax=intel -mnaked-reg"
    corpus=libc64.text
    registers="RAX RCX RDX RBX RSP RBP RSI RDI R8 R9 R10 R11 R12 R13 R14 R15"
    bytes="AL CL DL BL R8B R9B R10B R11B"
else
    gas="as --32 -msyntax=intel -mnaked-reg"
    corpus=libc.text
    registers="EAX ECX EDX EBX ESP EBP ESI EDI"
    bytes="AL CL DL BL AH CH DH BH"
fi
"$cli" open --bits "$bits" -m 2 -c "$here/corpus/$corpus" >"$work/listing.s"

# 65536 lines; numbers carry 0x so that both read them alike.
awk -v registers="$registers" -v bytes="$bytes" 'BEGIN {
    srand(12345)
    n = split(registers, r32, " ")
    split(bytes, r8, " ")
    split("MOV ADD SUB AND OR XOR CMP ADC SBB", bin, " ")
    split("INC DEC NEG NOT PUSH POP", un, " ")
    split("SHL SHR SAR ROL ROR", sh, " ")
    for (i = 0; i < 65536; i++) {
        op = bin[int(rand() * 9) + 1]; a = r32[int(rand() * n) + 1]; b = r32[int(rand() * n) + 1]
        idx = r32[int(rand() * n) + 1]; if (idx == "ESP" || idx == "RSP") idx = r32[7]
        mem = sprintf("[%s+%s*%d%s0x%X]", r32[int(rand() * n) + 1], idx, 2 ^ int(rand() * 4),
                      rand() < 0.25 ? "-" : "+", int(rand() * 8192))
        form = int(rand() * 10)
        if (form == 0) print op " " a ", " b
        else if (form == 1) printf "%s %s, 0x%X\n", op, a, int(rand() * 1048576)
        else if (form == 2) print op " " a ", " mem
        else if (form == 3) print op " " mem ", " a
        else if (form == 4) printf "%s DWORD PTR %s, 0x%X\n", op, mem, int(rand() * 4096)
        else if (form == 5) print op " " r8[int(rand() * 8) + 1] ", " r8[int(rand() * 8) + 1]
        else if (form == 6) print un[int(rand() * 6) + 1] " " a
        else if (form == 7) printf "%s %s, 0x%X\n", sh[int(rand() * 5) + 1], a, int(rand() * 32)
        else if (form == 8) print "LEA " a ", " mem
        else print (rand() < 0.5 ? "MOVZX " : "MOVSX ") a ", BYTE PTR " mem
    }
}' >"$work/mix.s"

for name in listing mix; do
    src="$work/$name.s"
    # The line numbers that either one rejects, then the rest.
    "$cli" asm --bits "$bits" "$src" >/dev/null 2>"$work/vexmora.err" || true
    $gas -o "$work/$name.o" "$src" 2>"$work/as.err" || true
    {
        sed -n 's/^[^:]*:\([0-9]*\):[0-9]*: error: .*/\1/p' "$work/vexmora.err"
        sed -n 's/^[^:]*:\([0-9]*\): Error: .*/\1/p' "$work/as.err"
    } | sort -un >"$work/rejected"
    awk 'FILENAME == ARGV[1] { bad[$1] = 1; next } !(FNR in bad) && NF' "$work/rejected" "$src" \
        >"$work/both.s"
    total=$(wc -l <"$src")
    lines=$(wc -l <"$work/both.s")
    "$cli" asm --bits "$bits" "$work/both.s" >/dev/null || { echo "vexmora-cli rejects a line of both.s"; exit 1; }
    $gas -o "$work/both.o" "$work/both.s" || { echo "as rejects a line of both.s"; exit 1; }

    echo "== $name: $lines of $total lines accepted by both"
    hyperfine -N -w 2 -r 10 --export-json "$work/$name.json" --export-markdown "$work/$name.md" \
        "$cli asm --bits $bits $work/both.s" \
        "$gas -o $work/both.o $work/both.s" >/dev/null
    cat "$work/$name.md"
    jq -r --argjson n "$lines" '.results[] |
        "\(.command | split(" ")[0] | split("/")[-1]): \($n / .mean / 1e6 * 100 | round / 100) million lines/s (mean \(.mean * 1000 | round) ms)"' \
        "$work/$name.json"
    jq -r '"vexmora-cli asm is \(.results[1].mean / .results[0].mean * 10 | round / 10) times as fast as GNU as"' \
        "$work/$name.json"
done
