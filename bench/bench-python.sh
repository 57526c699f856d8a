#!/usr/bin/env bash
# The Python module's speed: vexmora.asm per call beside pwntools (Debian's python3-pwntools,
# installed here for this benchmark only; no build or test needs it), and lines per second on
# the libc listing beside vexmora-cli, and vexmora.instructions() walking the 16 MiB corpus beside
# vexmora.disasm() and capstone's Python binding (python3-capstone, from scripts/install-deps.sh).
# Usage: bench/bench-python.sh [BUILD_DIR]   (default build/)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
status=$(dpkg-query -W -f='${Status}' python3-pwntools 2>/dev/null || true)
if [ "$status" != "install ok installed" ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
        python3-pwntools
fi
cmake --build "$build" --target vexmora_python vexmora-cli >/dev/null
bash "$here/make-corpus.sh" >/dev/null
PYTHONPATH="$build/bin" /usr/bin/python3 "$here/bench_python.py" --cli "$build/bin/vexmora-cli" \
    --corpus "$here/corpus/libc.text" --code "$here/corpus/code16m.bin"
