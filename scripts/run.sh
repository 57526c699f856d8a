#!/usr/bin/env bash
# Installs what is missing, builds everything and starts Vexmora.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build
if [ -x build/bin/vexmora ]; then
    exec build/bin/vexmora "$@"
fi
exec build/bin/vexmora-cli --help
