#!/usr/bin/env bash
# Program assembly against size, whole process each: a chain of forward jumps whose spans overlap
# pairwise (each over 125 bytes and the next jump, the last one over 128 bytes, so that the jumps
# widen one by one from the last to the first), and the ordinary generated program of
# compare-program-as.sh with as many lines. bench_program shows the same in memory.
# Usage: bench/jump-chain.sh [BUILD_DIR] [JUMPS...]   (default build/, 1000 10000 30000 100000)
#        bench/jump-chain.sh --print JUMPS             (writes the chain to standard output)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

chain() {
    awk -v n="$1" 'BEGIN {
        filler = "db 0"; for (k = 1; k < 125; k++) filler = filler ",0"
        for (i = 0; i < n; i++) {
            printf "jmp c%d\n", i
            if (i > 0) printf "c%d:\n", i - 1
            print (i < n - 1 ? filler : filler ",0,0,0")
        }
        printf "c%d:\n", n - 1
    }'
}

if [ "${1:-}" = "--print" ]; then
    chain "$2"
    exit 0
fi
build=$(cd "${1:-$here/../build}" && pwd)
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 10000 30000 100000)
cli="$build/bin/vexmora-cli"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Wall time and processor time (user + system); on a machine shared with other work the
# processor time is the steadier figure.
measure() {
    local times
    times=$({ TIMEFORMAT='%R %U %S'; time "$cli" asm --program --format raw -o "$work/out.bin" "$1"; } 2>&1)
    awk '{ printf "%8.3f %8.3f", $1, $2 + $3 }' <<<"$times"
}

printf "%8s %8s   %-17s   %8s   %-17s\n" jumps lines "chain wall/cpu s" lines "ordinary wall/cpu s"
for n in "${sizes[@]}"; do
    chain "$n" >"$work/chain.s"
    lines=$(wc -l <"$work/chain.s")
    # As many lines, labels included, as the chain has.
    bash "$here/compare-program-as.sh" --print $((lines * 4 / 5)) >"$work/ordinary.s"
    printf "%8d %8d   %s   %8d   %s\n" "$n" "$lines" "$(measure "$work/chain.s")" \
        "$(wc -l <"$work/ordinary.s")" "$(measure "$work/ordinary.s")"
done
