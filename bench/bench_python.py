"""Speed of the Python module: per-call cost of vexmora.asm beside pwnlib.asm.asm (which runs GNU
as for every call) on one line and on a 50-line program, and lines per second on the code-only
listing of the corpus's libc beside vexmora-cli asm. Run by bench/bench-python.sh."""

import argparse
import os
import subprocess
import sys
import tempfile
import time
import timeit

import vexmora

ONE_LINE = "mov eax, 0x1234"


def fifty_line_program():
    # Ten blocks of five lines: a label, memory and immediate forms, a compare and a branch
    # that goes back to the block or on to the next one, so that both directions are resolved.
    lines = []
    for k in range(10):
        lines.append("block%d:" % k)
        lines.append("    mov eax, dword ptr [esi+0x%x]" % (4 * k))
        lines.append("    add eax, 0x%x" % (0x100 + k))
        lines.append("    cmp eax, ebx")
        target = "block%d" % (k + 1) if k % 2 == 0 and k < 9 else "block%d" % k
        lines.append("    jne %s" % target)
    return "\n".join(lines) + "\n"


def per_call(function, minimum_seconds):
    """Seconds per call, the best of three rounds of at least minimum_seconds each."""
    timer = timeit.Timer(function)
    number, _ = timer.autorange()
    number = max(1, int(number * minimum_seconds / 0.2))
    return min(timer.repeat(3, number)) / number


def whole_process(command, stdin_path=None):
    best = None
    for _ in range(3):
        with open(stdin_path or os.devnull, "rb") as stdin:
            start = time.perf_counter()
            subprocess.run(command, stdin=stdin, stdout=subprocess.DEVNULL, check=True)
            elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return best


def compare_per_call():
    try:
        from pwnlib.asm import asm as pwn_asm
        from pwnlib.context import context
    except ImportError:
        print("pwntools is not installed: bash bench/bench-python.sh installs it")
        return
    context.arch = "i386"
    context.log_level = "error"
    program = fifty_line_program()
    print("== per call: vexmora.asm beside pwnlib.asm.asm (GNU as), in one process")
    print("%-22s %14s %14s %10s" % ("input", "vexmora", "pwntools", "faster"))
    shortest = {"program": True, "shortest": True}
    for name, source, options in (
        ("one line", ONE_LINE, {}),
        ("one line, shortest", ONE_LINE, shortest),
        ("50-line program", program, shortest),
    ):
        ours = per_call(lambda: vexmora.asm(source, **options), 0.5)
        theirs = per_call(lambda: pwn_asm(source), 2.0)
        code, their_code = vexmora.asm(source, **options), pwn_asm(source)
        if code == their_code:
            note = "same bytes"
        elif vexmora.disasm(code, 3, code_only=True) == vexmora.disasm(
            their_code, 3, code_only=True
        ):
            note = "same instructions, other encodings"
        else:
            note = "different code"
        print(
            "%-22s %11.2f us %11.0f us %9.0fx  %s"
            % (name, ours * 1e6, theirs * 1e6, theirs / ours, note)
        )


def compare_lines_per_second(cli, corpus):
    print("== lines per second on the code-only diStorm listing of libc")
    with tempfile.TemporaryDirectory() as work:
        listing = subprocess.run(
            [cli, "open", "-m", "2", "-c", corpus], capture_output=True, check=True, text=True
        ).stdout
        # The lines the line assembler rejects are left out, so that the module (which raises
        # on any rejected line) and the CLI do the same work.
        path = os.path.join(work, "all.s")
        with open(path, "w") as f:
            f.write(listing)
        errors = subprocess.run([cli, "asm", path], capture_output=True, text=True).stderr
        rejected = {int(e.split(":")[1]) for e in errors.splitlines() if ": error: " in e}
        kept = [l for n, l in enumerate(listing.splitlines(), 1) if n not in rejected]
        source = "\n".join(kept) + "\n"
        path = os.path.join(work, "accepted.s")
        with open(path, "w") as f:
            f.write(source)
        lines = len(kept)
        print("%d lines (%d rejected ones left out)" % (lines, len(rejected)))

        # At vexmora-cli's default address, so that both give the same bytes.
        at = 0x400000
        in_call = per_call(lambda: vexmora.asm(source, address=at), 1.0)
        module_process = whole_process(
            [sys.executable, "-c",
             "import sys, vexmora; vexmora.asm(open(sys.argv[1]).read(), address=0x400000)", path]
        )
        cli_process = whole_process([cli, "asm", path])
        assert vexmora.asm(source, address=at) == vexmora.unhex(
            subprocess.run([cli, "asm", "--style", "2", path], capture_output=True).stdout
        ), "the module and the CLI give different bytes"
        for name, seconds in (
            ("vexmora.asm, in the call", in_call),
            ("python3 + vexmora.asm, process", module_process),
            ("vexmora-cli asm, process", cli_process),
        ):
            print("%-34s %8.1f ms %12.0f lines/s" % (name, seconds * 1e3, lines / seconds))
        ratio = cli_process / module_process
        print("module's lines/s over the CLI's, whole process: %.2f" % ratio)


def best_of(runs, function):
    best = None
    for _ in range(runs):
        start = time.perf_counter()
        result = function()
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return best, result


def compare_instruction_walks(code_path):
    """Each walk touches every instruction's mnemonic and operands; disasm() makes the text."""
    with open(code_path, "rb") as f:
        code = f.read()
    print("== walking %s (%.1f MiB), best of three" % (code_path, len(code) / 2**20))
    print("%-36s %9s %12s %14s" % ("walk", "seconds", "instructions", "instructions/s"))

    def walk(instructions):
        n = 0
        for i in instructions:
            i.mnemonic, i.operands
            n += 1
        return n

    walks = [
        ("vexmora.disasm(method=2) text", lambda: vexmora.disasm(code, 2).count("\n")),
        ("vexmora.instructions(method=2)", lambda: walk(vexmora.instructions(code, 2))),
        ("vexmora.disasm(method=3) text", lambda: vexmora.disasm(code, 3).count("\n")),
        ("vexmora.instructions(method=3)", lambda: walk(vexmora.instructions(code, 3))),
    ]
    try:
        import capstone

        md = capstone.Cs(capstone.CS_ARCH_X86, capstone.CS_MODE_32)
        # disasm stops at the first byte it cannot decode; skipping it keeps the walk going.
        md.skipdata = True

        def capstone_walk():
            n = 0
            for i in md.disasm(code, 0):
                i.mnemonic, i.op_str
                n += 1
            return n

        walks.append(("capstone Cs.disasm (skipdata)", capstone_walk))
        walks.append(("capstone Cs.disasm_lite (skipdata)",
                      lambda: sum(1 for _ in md.disasm_lite(code, 0))))
    except ImportError:
        print("capstone's binding is not installed: bash scripts/install-deps.sh installs it")
    for name, function in walks:
        seconds, count = best_of(3, function)
        print("%-36s %9.2f %12d %14.0f" % (name, seconds, count, count / seconds))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--corpus", required=True)
    parser.add_argument("--code", required=True, help="the 16 MiB file to walk")
    args = parser.parse_args()
    compare_per_call()
    compare_lines_per_second(args.cli, args.corpus)
    compare_instruction_walks(args.code)


if __name__ == "__main__":
    main()
