#!/usr/bin/env bash
# Two Python threads assembling one large listing each, beside one thread doing both in turn.
# Usage: bench/bench-python-threads.sh [BUILD_DIR]   (default build/)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
cmake --build "$build" --target vexmora_python vexmora-cli >/dev/null
bash "$here/make-corpus.sh" >/dev/null
PYTHONPATH="$build/bin" /usr/bin/python3 "$here/bench-python-threads.py" \
    --cli "$build/bin/vexmora-cli" --corpus "$here/corpus/libc.text"
