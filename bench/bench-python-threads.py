"""Whether vexmora.asm runs in parallel: two Python threads each assembling the code-only diStorm
listing of the corpus's libc, against one thread assembling it twice. The module lets go of the
interpreter lock around large inputs and the line assembler keeps no shared state, so on two
cores the two threads should take little more than half the time. Run by
bench/bench-python-threads.sh.

Usage: bench-python-threads.py --cli BUILD/bin/vexmora-cli --corpus bench/corpus/libc.text"""

import argparse
import os
import subprocess
import threading
import time

import vexmora

ROUNDS = 5
GOAL = 0.65  # two threads at most this share of the one-thread time


def accepted_listing(cli, corpus):
    """The listing without the lines the line assembler rejects, so that vexmora.asm succeeds."""
    listing = subprocess.run(
        [cli, "open", "-m", "2", "-c", corpus], capture_output=True, check=True, text=True
    ).stdout
    lines = listing.splitlines()
    try:
        vexmora.asm(listing)
        return listing, len(lines)
    except vexmora.AsmError as e:
        rejected = {line for line, _, _ in e.errors}
    kept = [l for n, l in enumerate(lines, 1) if n not in rejected]
    return "\n".join(kept) + "\n", len(kept)


def one_thread_twice(source):
    start = time.perf_counter()
    vexmora.asm(source)
    vexmora.asm(source)
    return time.perf_counter() - start


def two_threads(source):
    results = [None, None]

    def work(slot):
        results[slot] = vexmora.asm(source)

    threads = [threading.Thread(target=work, args=(k,)) for k in (0, 1)]
    start = time.perf_counter()
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    elapsed = time.perf_counter() - start
    assert results[0] == results[1] == vexmora.asm(source), "threads gave different bytes"
    return elapsed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--corpus", required=True)
    args = parser.parse_args()
    source, lines = accepted_listing(args.cli, args.corpus)
    print("== two threads beside one, %d lines of listing each, best of %d, %d cores"
          % (lines, ROUNDS, os.cpu_count()))
    serial = min(one_thread_twice(source) for _ in range(ROUNDS))
    parallel = min(two_threads(source) for _ in range(ROUNDS))
    ratio = parallel / serial
    print("one thread, twice   %8.1f ms" % (serial * 1e3))
    print("two threads, once   %8.1f ms" % (parallel * 1e3))
    print("ratio %.2f (goal: at most %.2f) %s" % (ratio, GOAL, "ok" if ratio <= GOAL else "MISSED"))


if __name__ == "__main__":
    main()
