#!/usr/bin/env bash
# vexmora-cli compare on the C library's code against each method's listing alone: the
# comparison runs the three at once, so it should take at most twice the slowest one.
# Usage: bench/bench-compare.sh [BUILD_DIR]   (default build/)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
cli="$build/bin/vexmora-cli"
bash "$here/make-corpus.sh" >/dev/null
libc="$here/corpus/libc.text"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

hyperfine -N -w 2 -r 10 --export-json "$work/times.json" --export-markdown "$work/times.md" \
    "$cli open -m 1 $libc" \
    "$cli open -m 2 $libc" \
    "$cli open -m 3 $libc" \
    "$cli compare --file $libc" >/dev/null
cat "$work/times.md"
python3 - "$work/times.json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["results"]
methods = [r["mean"] for r in runs[:3]]
compare = runs[3]["mean"]
slowest = max(methods)
print(f"compare {compare:.3f} s, slowest method alone {slowest:.3f} s: "
      f"{compare / slowest:.2f} times (goal: at most 2)")
PY
echo "disagreements: $(($("$cli" compare --file "$libc" | wc -l) - 1))"
