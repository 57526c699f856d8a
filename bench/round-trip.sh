#!/usr/bin/env bash
# The round trip on real code: every line the three disassembly methods print for the bench
# corpus, assembled back.
#   strip+asm    lines refused when the listing is stripped with 32 and assembled line by line
#                at one address (relative targets may then be out of reach)
#   alone        lines the line assembler refuses, each assembled on its own at its own address
#   differing    of the others, lines whose new bytes diStorm or Zydis reads as another
#                instruction (mnemonic and operands; another encoding of the same one is fine)
#   unchecked    lines whose old bytes the listing does not show whole
#   vex          VEX and EVEX lines, left aside (the line assembler has no such rows)
#   from-listing lines refused by vexmora-cli asm --from-listing, which gives an unedited line
#                its own bytes
# Usage: bench/round-trip.sh [BUILD_DIR] [EXAMPLES] [BITS]   (default build/, 5 examples, 32)
# 32-bit code is libc's .text and the 16 MiB file; 64-bit code the amd64 libc's .text.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
examples=${2:-5}
bits=${3:-32}
cli="$build/bin/vexmora-cli"
check="$build/bin/listing_check"
bash "$here/make-corpus.sh" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ "$bits" = 64 ]; then files=libc64.text; else files="libc.text code16m.bin"; fi

printf '%-12s %-6s %10s %10s %8s %10s %10s %8s %12s\n' file method lines strip+asm alone \
    differing unchecked vex from-listing
for file in $files; do
    for method in 1 2 3; do
        "$cli" open -m "$method" --bits "$bits" "$here/corpus/$file" >"$work/listing"
        "$cli" strip "$work/listing" >"$work/source"
        lines=$(grep -c . "$work/source" || true)
        stripRefused=$("$cli" asm --bits "$bits" --each "$work/source" 2>/dev/null |
            grep -c '^error' || true)
        read -r _ _ _ refused _ differing _ unchecked _ vex < <("$check" --bits "$bits" \
            "$work/listing" "$examples" 2>"$work/examples")
        fromListing=$("$cli" asm --bits "$bits" --from-listing --each "$work/listing" \
            2>/dev/null | grep -c '^error' || true)
        printf '%-12s %-6s %10s %10s %8s %10s %10s %8s %12s\n' "$file" "$method" "$lines" \
            "$stripRefused" "$refused" "$differing" "$unchecked" "$vex" "$fromListing"
        sed "s/^/    /" "$work/examples"
    done
done
