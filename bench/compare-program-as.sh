#!/usr/bin/env bash
# Program assembly beside GNU as, whole process each, side by side in one run: a generated
# program of 100,000 instruction lines with a label every four lines and jumps and calls to
# labels near and far (the program bench_program assembles in memory). Prints lines per second
# of each, and the code size each one makes (both choose short jumps where they reach).
# Usage: bench/compare-program-as.sh [BUILD_DIR] [LINES]   (default build/, 100000)
#        bench/compare-program-as.sh --print LINES        (writes the program to standard output)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# The same generator as program_source.h, in awk.
generate() {
awk -v lines="$1" 'BEGIN {
    split("eax ecx edx ebx esi edi", r, " ")
    split("mov add sub and or xor cmp", bin, " ")
    split("jne je jmp jb call", jmp, " ")
    seed = 4242
    labels = int((lines + 3) / 4)
    for (i = 0; i < lines; i++) {
        if (i % 4 == 0) printf "L%d:\n", i / 4
        here = int(i / 4)
        k = next_(6)
        if (k == 0) {
            reach = next_(8) == 0 ? 400 : 12
            t = here + next_(2 * reach + 1) - reach
            t = t < 0 ? 0 : (t >= labels ? labels - 1 : t)
            printf "    %s L%d\n", jmp[next_(5) + 1], t
        } else if (k == 1) {
            op = bin[next_(7) + 1]; a = r[next_(6) + 1]; printf "    %s %s, %s\n", op, a, r[next_(6) + 1]
        } else if (k == 2) {
            op = bin[next_(7) + 1]; a = r[next_(6) + 1]; printf "    %s %s, 0x%X\n", op, a, next_(65536)
        } else if (k == 3) {
            op = bin[next_(7) + 1]; a = r[next_(6) + 1]; b = r[next_(6) + 1]
            printf "    %s %s, [%s+0x%X]\n", op, a, b, next_(512)
        } else if (k == 4) {
            a = r[next_(6) + 1]; printf "    lea %s, [L%d]\n", a, next_(labels)
        } else {
            p = next_(2) ? "push" : "pop"; printf "    %s %s\n", p, r[next_(6) + 1]
        }
    }
}
# The generator of program_source.h: seed * 1103515245 + 12345 modulo 2^32, bits 8 and up.
function next_(n) {
    seed = (seed * 1103515245 + 12345) % 4294967296
    return int(seed / 256) % n
}'
}

if [ "${1:-}" = "--print" ]; then
    generate "$2"
    exit 0
fi
build=$(cd "${1:-$here/../build}" && pwd)
lines=${2:-100000}
cli="$build/bin/vexmora-cli"
gas="as --32 -msyntax=intel -mnaked-reg"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
generate "$lines" >"$work/program.s"

total=$(wc -l <"$work/program.s")
echo "== generated program: $lines instruction lines, $total lines with the labels"
"$cli" asm --program --format raw -o "$work/vexmora.bin" "$work/program.s"
$gas -o "$work/program.o" "$work/program.s"
objcopy -O binary -j .text "$work/program.o" "$work/as.bin"
echo "code: vexmora-cli $(stat -c %s "$work/vexmora.bin") bytes, GNU as $(stat -c %s "$work/as.bin") bytes"

# Best of nine whole-process runs each, taken in turns (other work on the machine slows single
# runs). Wall time, and the processor time (user + system) that a machine shared with other work
# shows more steadily.
for run in $(seq 9); do
    TIMEFORMAT='%R %U %S'
    { time "$cli" asm --program --format raw -o "$work/vexmora.bin" "$work/program.s"; } 2>>"$work/vexmora.times"
    { time $gas -o "$work/program.o" "$work/program.s"; } 2>>"$work/as.times"
done
awk -v n="$total" '
    FILENAME ~ /vexmora/ { w = $1; c = $2 + $3; if (!vw || w < vw) vw = w; if (!vc || c < vc) vc = c }
    FILENAME ~ /as.times/ { w = $1; c = $2 + $3; if (!aw || w < aw) aw = w; if (!ac || c < ac) ac = c }
    END {
        printf "                           wall      lines/s     cpu      lines/s\n"
        printf "vexmora-cli asm --program  %6.3f s  %9.0f  %6.3f s  %9.0f\n", vw, n / vw, vc, n / vc
        printf "GNU as                     %6.3f s  %9.0f  %6.3f s  %9.0f\n", aw, n / aw, ac, n / ac
        printf "ratio (vexmora / as)       %6.2f              %6.2f\n", aw / vw, ac / vc
    }' "$work/vexmora.times" "$work/as.times"
