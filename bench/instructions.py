"""Count instructions per operation under valgrind's callgrind: figures that do not move with the
machine's load, for measuring one change against another.

Usage: python3.10 -m bench.instructions [--only TEXT] [--libs kavlen,glm,...] [--json PATH]

Each cell runs its timeit statement in two processes under callgrind, looping a few hundred and
a few thousand times after the same setup; the difference over the difference of the loop counts
is the cost of one operation, start-up and setup cancelled out. String hashing is fixed
(PYTHONHASHSEED=0) so that dictionary layouts, and with them the counts, repeat exactly. The cost of the empty loop
(``pass``) is subtracted, so a figure is the statement's own instructions. valgrind comes from
the system's package manager; it is installed with apt-get when missing and that is possible.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys

from .__main__ import load_libraries
from .ops import FIXTURES, OPS, SCALARS

LOOPS = (200, 2200)
SCRIPT = "import sys, timeit\ntimeit.Timer({stmt!r}, {setup!r}).timeit(int(sys.argv[1]))\n"


def ensure_valgrind():
    if shutil.which("valgrind"):
        return
    if shutil.which("apt-get") and os.geteuid() == 0:
        subprocess.run(["apt-get", "update", "-qq"], check=True)
        subprocess.run(["apt-get", "install", "-y", "-qq", "valgrind"], check=True)
    if not shutil.which("valgrind"):
        sys.exit("bench.instructions: valgrind is not installed and could not be installed")


def count(script, loops):
    """Instructions of one process running ``script`` with ``loops`` iterations."""
    result = subprocess.run(
        ["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", sys.executable, "-c", script,
         str(loops)],
        capture_output=True, text=True, env={**os.environ, "PYTHONHASHSEED": "0"},
    )
    if result.returncode != 0:
        raise RuntimeError(result.stderr.strip().splitlines()[-1] if result.stderr.strip() else "failed")
    return int(re.search(r"Collected : (\d+)", result.stderr).group(1))


def per_operation(stmt, setup):
    script = SCRIPT.format(stmt=stmt, setup=setup)
    low, high = (count(script, loops) for loops in LOOPS)
    return (high - low) / (LOOPS[1] - LOOPS[0])


def main(argv=None):
    parser = argparse.ArgumentParser(prog="python3.10 -m bench.instructions", description=__doc__.splitlines()[0])
    parser.add_argument("--only", metavar="TEXT", help="only operations whose name contains TEXT")
    parser.add_argument("--libs", default="kavlen", help="comma-separated library keys (default: kavlen)")
    parser.add_argument("--json", metavar="PATH", help="also write the figures to PATH")
    args = parser.parse_args(argv)
    ensure_valgrind()

    wanted = args.libs.split(",")
    libs = [lib for lib in load_libraries()[0] if lib.key in wanted]
    ops = [op for op in OPS if not args.only or args.only in op.name]
    empty_loop = per_operation("pass", "")
    print(f"instructions per operation (the empty loop's {empty_loop:.0f} subtracted)")
    print("  ".join(["operation".ljust(24)] + [lib.label.rjust(8) for lib in libs]))
    results = {}
    for op in ops:
        row = {}
        for lib in libs:
            cell = op.cells.get(lib.key)
            if cell is None or op.kind not in lib.kinds:
                row[lib.label] = None
                continue
            extra, stmt = cell if isinstance(cell, tuple) else ("", cell)
            setup = "\n".join((lib.prelude, f"V = {lib.kinds[op.kind]}", SCALARS, FIXTURES.get(op.kind, ""), extra))
            try:
                row[lib.label] = round(per_operation(stmt, setup) - empty_loop)
            except RuntimeError:
                row[lib.label] = None
        results[op.name] = row
        print("  ".join([op.name.ljust(24)] + [("-" if v is None else str(v)).rjust(8) for v in row.values()]),
              flush=True)
    if args.json:
        with open(args.json, "w") as fh:
            json.dump({"python": sys.version, "instructions": results}, fh, indent=2)
            fh.write("\n")


if __name__ == "__main__":
    main()
