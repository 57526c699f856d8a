#!/usr/bin/env bash
# Rewrites the golden listings of the three disassembly methods from the committed input, for a
# deliberate change to a method's output (or a new version of a decoder library). Read the diff
# before committing it: every changed line is a change users see.
#
# input.hex: the .text of real_code.c compiled for 32-bit x86 (see there), then one instruction
# a line chosen by hand: segment, operand-size, address-size, LOCK and repeat prefixes (repeated,
# useless and too many), 8-bit edges of immediates and displacements, SIB forms, FPU, MMX,
# 3DNow!, SSE and VEX forms, system instructions, undocumented and invalid bytes, a 15- and a
# 16-byte instruction, and a call cut off by the end of the input.
#
# Usage: tests/golden/update.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
cmake --build "$build" --target vexmora-cli vexmora_engine_component vexmora-engine-host
for method in 1 2 3; do
    args=(disasm -m "$method")
    # Only method 1 takes the initial address; the test gives it the same one.
    if [ "$method" = 1 ]; then
        args+=(-a 401000)
    fi
    "$build/bin/vexmora-cli" "${args[@]}" "$here/input.hex" >"$here/method$method.lst"
done
git -C "$here" diff --stat -- .
