#!/usr/bin/env bash
# An unedited listing reassembles to the code it lists: each method's listing of the corpus
# through `asm --from-listing`, compared byte for byte with the file, and the lines that do not
# come back, counted by mnemonic. Times each reassembly.
#   bench/listing-round-trip.sh [BUILD_DIR] [FILE] [BITS]
#   (defaults: build/, bench/corpus/libc.text, 32; with BITS 64 bench/corpus/libc64.text)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
bits=${3:-32}
if [ "$bits" = 64 ]; then default=libc64.text; else default=libc.text; fi
file=${2:-$here/corpus/$default}
[ -s "$file" ] || bash "$here/make-corpus.sh"
cli="$build/bin/vexmora-cli"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for method in 1 2 3; do
    "$cli" open -m "$method" --bits "$bits" "$file" >"$work/listing"
    start=$(date +%s%N)
    status=0
    "$cli" asm --bits "$bits" --from-listing --format raw -o "$work/back" "$work/listing" \
        2>"$work/errors" || status=$?
    ms=$((($(date +%s%N) - start) / 1000000))
    if [ "$status" -eq 0 ] && cmp -s "$work/back" "$file"; then
        echo "method $method: identical ($(stat -c %s "$file") bytes, $ms ms)"
        continue
    fi
    echo "method $method: differs (exit $status, $ms ms)"
    # Line by line: each line's own bytes against what it gave back.
    "$cli" asm --bits "$bits" --from-listing --each "$work/listing" >"$work/each" 2>/dev/null ||
        true
    python3 - "$work/listing" "$work/each" "$file" <<'PY'
import collections, sys
listing = [l for l in open(sys.argv[1]) if l.strip()]
back = [l.strip() for l in open(sys.argv[2])]
code = open(sys.argv[3], 'rb').read()
addresses = [int(l.split()[0], 16) for l in listing]
missed = collections.Counter()
for i, line in enumerate(listing):
    end = addresses[i + 1] if i + 1 < len(listing) else len(code)
    own = code[addresses[i]:end].hex(' ').upper()
    if i >= len(back) or back[i] != own:
        words = line.split(None, 2)
        missed[words[2].split()[0].upper() if len(words) > 2 else '?'] += 1
print(f"  {sum(missed.values())} of {len(listing)} lines do not come back:",
      ', '.join(f'{m} {n}' for m, n in missed.most_common(12)))
PY
done
