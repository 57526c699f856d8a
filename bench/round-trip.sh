#!/usr/bin/env bash
# The round trip on real code: every line the three disassembly methods print for the bench
# corpus (libc's .text and the 16 MiB file), assembled back.
#   strip+asm    lines refused when the listing is stripped with 32 and assembled line by line
#                at one address (relative targets may then be out of reach)
#   from-listing lines refused by vexmora-cli asm --from-listing, each at its own address
#   differing    lines whose new bytes diStorm or Zydis reads as another instruction (mnemonic
#                and operands; another encoding of the same instruction is fine)
#   unchecked    lines whose old bytes the listing does not show whole
# Usage: bench/round-trip.sh [BUILD_DIR] [EXAMPLES]   (default build/, 5 examples each)
# A build without --from-listing (an older one) shows only the first column.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
examples=${2:-5}
cli="$build/bin/vexmora-cli"
check="$build/bin/listing_check"
bash "$here/make-corpus.sh" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fromListing=0
if "$cli" asm --from-listing --each </dev/null >/dev/null 2>&1 && [ -x "$check" ]; then
    fromListing=1
fi

printf '%-12s %-6s %10s %12s %14s %10s %10s\n' file method lines strip+asm from-listing \
    differing unchecked
for file in libc.text code16m.bin; do
    for method in 1 2 3; do
        "$cli" open -m "$method" "$here/corpus/$file" >"$work/listing"
        "$cli" strip "$work/listing" >"$work/source"
        lines=$(grep -c . "$work/source" || true)
        stripRefused=$("$cli" asm --each "$work/source" 2>/dev/null | grep -c '^error' || true)
        if [ "$fromListing" = 1 ]; then
            "$cli" asm --from-listing --each "$work/listing" >"$work/each" 2>/dev/null || true
            read -r _ _ _ refused _ differing _ unchecked < <("$check" "$work/listing" \
                "$work/each" "$examples" 2>"$work/examples")
            sed "s/^/    /" "$work/examples" >>"$work/report"
        else
            refused=- differing=- unchecked=-
        fi
        printf '%-12s %-6s %10s %12s %14s %10s %10s\n' "$file" "$method" "$lines" \
            "$stripRefused" "$refused" "$differing" "$unchecked"
        if [ -s "$work/report" ]; then
            cat "$work/report"
            : >"$work/report"
        fi
    done
done
