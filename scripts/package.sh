#!/usr/bin/env bash
# Installs what is missing, builds everything and makes the Debian package build/vexmora_*.deb
# and the Python wheel build/vexmora-*.whl (for Debian's /usr/bin/python3, the interpreter the
# module is built for). Standard output gets only their names; the build talks on standard error.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh >&2
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build >&2
rm -f build/vexmora_*.deb build/vexmora-*.whl
(cd build && cpack -G DEB >/dev/null)
cmake --build build --target vexmora_wheel >/dev/null
ls build/vexmora_*.deb build/vexmora-*.whl
