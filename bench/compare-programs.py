#!/usr/bin/env python3
"""Compares program assembly of two builds of vexmora-cli on generated programs full of labels,
sums, `$`, data, prefixes and jumps near the short reach, with --org 0, 0x8048000 and
0xFFFFFF00, --shortest, --avoid 00,0a,0d and --listing. Prints the first programs whose output
(standard output, standard error, exit status) differs, and a count.
Usage: bench/compare-programs.py OLD_BUILD_DIR NEW_BUILD_DIR [COUNT] [SEED]"""
import os
import random
import subprocess
import sys
import tempfile

REGS = ["eax", "ecx", "edx", "ebx", "esi", "edi", "ebp", "esp"]
JUMPS = ["jmp", "je", "jne", "jb", "jg", "call", "jmp", "jne", "jmp near", "jmp"]
PREFIXED = ["rep movsb", "repe cmpsb", "repz cmpsd", "repne scasb", "repnz scasb", "lock inc dword [eax]",
            "rep stosd", "lock add [ebx], ecx"]


def program(rng):
    """A program that mostly assembles (numbers are hexadecimal in the dialect): every label it names is defined, and about one in four
    programs has a line with an error."""
    count = rng.randint(1, 120)
    names = [f"L{i}" for i in range(rng.randint(1, 30))] + rng.sample(["msg", "_x", "@a"], 2)
    where = {rng.randrange(count): name for name in names}
    defined = list(where.values())
    lines = []

    def label():
        return rng.choice(defined)

    def value(unit=4):
        kind = rng.random()
        if unit < 4:
            return rng.choice(["0", "1", "7F", "-1", "-80", "0FFh", "'a'", "$ - $"] +
                              ([f"{label()} - {label()}"] if unit == 2 else []))
        if kind < 0.3:
            return label()
        if kind < 0.45:
            return f"{label()} - {label()}"
        if kind < 0.55:
            return f"{label()} + {rng.choice(['1', '0x10', '200', '4096'])}"
        if kind < 0.65:
            return "$" + rng.choice(["", "+2", "-1", "+128", "+130"])
        if kind < 0.75:
            return f"$ - {label()}"
        if kind < 0.85:
            return rng.choice(["0", "1", "7F", "80", "-1", "-81", "0x7F", "0FFh", "0FFFF", "'a'"])
        return f"{label()} - $ + {rng.choice(['0', '5', '100'])}"

    error_line = rng.randrange(count) if rng.random() < 0.25 else -1
    for i in range(count):
        text = where[i] + ": " if i in where else ""
        k = rng.random()
        if i == error_line:
            text += rng.choice(["mov al, 300", "jmp nowhere", "db 1,", "foo eax", "db 300",
                                "mov eax, [L0+L0]", "jmp L0 + L0", "loop L0", "jmp short L0",
                                "jecxz " + label()])
        elif k < 0.3:
            target = label() if rng.random() < 0.85 else value()
            text += f"{rng.choice(JUMPS)} {target}"
        elif k < 0.42:
            n = rng.choice([1, 2, 3, 3, 5, 8, 60, 120, 125, 126, 127, 128, 129])
            text += "db " + ",".join(["0x90"] * n)
        elif k < 0.52:
            unit = rng.choice(["db", "dw", "dd", "dd"])
            items = [value({"db": 1, "dw": 2, "dd": 4}[unit]) if rng.random() < 0.7
                     else rng.choice(["'ab'", '"xyz"', "'c'"]) for _ in range(rng.randint(1, 4))]
            text += f"{unit} " + ", ".join(items)
        elif k < 0.62:
            text += f"mov {rng.choice(REGS)}, {value()}"
        elif k < 0.69:
            text += f"lea {rng.choice(REGS)}, [{rng.choice(REGS)}+{label()}]"
        elif k < 0.76:
            op = rng.choice(["add", "sub", "cmp"])
            text += f"{op} {rng.choice(REGS)}, {value()}" if rng.random() < 0.7 else \
                f"{op} dword [{label()}], {value()}"
        elif k < 0.82:
            text += f"push {value()}"
        elif k < 0.88:
            text += rng.choice(PREFIXED)
        elif k < 0.95:
            text += rng.choice(["nop", "ret", "int 0x80", "xor eax, eax", "; comment", "",
                                "call $+5", "jmp [eax+4]", "mov eax, $"])
        else:
            text += rng.choice(["jmp " + label() + " - 2", "mov eax, [" + label() + "+ebx*4]",
                                "jmp 0x400000", "call 0x8048000", "jne $-2"])
        lines.append(text)
    return "\n".join(lines) + ("\n" if rng.random() < 0.8 else "")


OPTIONS = [[], ["--org", "8048000"], ["--org", "FFFFFF00"], ["--shortest"],
           ["--avoid", "00,0a,0d"], ["--avoid", "0a"], ["--listing"], ["--org", "FFFFFFF0", "--listing"],
           ["--shortest", "--org", "8048000", "--listing"], ["--avoid", "00,0a,0d", "--listing"]]


def run(cli, path, options):
    r = subprocess.run([cli, "asm", "--program", "--format", "spaced", *options, path],
                       capture_output=True)
    return r.returncode, r.stdout, r.stderr.replace(os.path.dirname(cli).encode(), b"BUILD")


def main():
    old = os.path.join(sys.argv[1], "bin", "vexmora-cli")
    new = os.path.join(sys.argv[2], "bin", "vexmora-cli")
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 500
    rng = random.Random(int(sys.argv[4]) if len(sys.argv) > 4 else 1)
    differ = 0
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "p.s")
        for n in range(count):
            text = program(rng)
            with open(path, "w") as f:
                f.write(text)
            for options in OPTIONS:
                if run(old, path, options) != run(new, path, options):
                    differ += 1
                    if differ <= 3:
                        keep = os.path.join(work, "..", f"differs-{n}.s")
                        with open(keep, "w") as f:
                            f.write(text)
                        print(f"DIFFERS program {n} {' '.join(options)}: kept in {keep}")
    print(f"{count} programs x {len(OPTIONS)} option sets: {differ} differ")
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
