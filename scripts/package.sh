#!/usr/bin/env bash
# Installs what is missing, builds everything and makes the Debian package build/vexmora_*.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build
rm -f build/vexmora_*.deb
(cd build && cpack -G DEB >/dev/null)
ls build/vexmora_*.deb
