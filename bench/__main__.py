"""Time kavlen's vectors side by side with other Python vector types.

Usage: python3.10 -m bench [--quick] [--json PATH] [--only TEXT]

Figures are nanoseconds per operation: for each row, every library is calibrated to a
loop count filling about one repeat, then the repeats are interleaved (each repeat runs
every library once) so drifts in machine speed hit all columns alike, and the minimum
repeat is kept.

Two ratio columns, both kavlen's time over another's (below 1 means kavlen is faster):

  vs peer   over the fastest vector library in the row (glm, pygame, numpy float64,
            numpy longdouble).
  vs base   over the fastest builtin baseline in the row (tuple, complex).

Baselines are kept out of the peer minimum on purpose. A tuple row is per-component
Python written out by hand on an immutable value, and complex covers only a handful of
2D rows, some (hash, eq, repr) with less work to do than a vector. Folding them in would
make "fastest peer" switch between a vector library and bare builtins from row to row;
a separate column keeps both readings honest.
"""

import argparse
import dataclasses
import json
import math
import os
import sys
import timeit
from importlib import metadata

from .ops import FIXTURES, LIBRARIES, OPS, SCALARS

# Must be set before pygame is first imported, or it prints a banner into the table.
os.environ.setdefault("PYGAME_HIDE_SUPPORT_PROMPT", "1")

MODES = {False: (5, 0.15), True: (3, 0.015)}  # quick -> (repeats, seconds per repeat)


def describe(exc):
    return f"{type(exc).__name__}: {exc}".splitlines()[0]


def load_libraries():
    """Libraries that import, each narrowed to the kinds it actually has."""
    loaded, skipped = [], {}
    for lib in LIBRARIES:
        namespace = {}
        try:
            exec(lib.prelude, namespace)
        except Exception as exc:  # a broken install should cost a column, not the run
            skipped[lib.label] = describe(exc)
            continue
        kinds = {}
        for kind, expr in lib.kinds.items():
            try:
                eval(expr, namespace)
            except AttributeError:  # e.g. a kavlen class that has not landed yet
                continue
            kinds[kind] = expr
        loaded.append(dataclasses.replace(lib, kinds=kinds))
    return loaded, skipped


def make_timer(op, lib):
    cell = op.cells.get(lib.key)
    if cell is None or op.kind not in lib.kinds:
        return None
    extra, stmt = cell if isinstance(cell, tuple) else ("", cell)
    setup = "\n".join(
        (lib.prelude, f"V = {lib.kinds[op.kind]}", SCALARS, FIXTURES.get(op.kind, ""), extra)
    )
    return timeit.Timer(stmt, setup)


def calibrate(timer, target):
    """Loop count for one repeat of about ``target`` seconds."""
    number = 1
    while True:
        elapsed = timer.timeit(number)
        # A fifth of the target is long enough to scale from without timer noise.
        if elapsed >= target / 5:
            return max(1, round(number * target / elapsed))
        number *= 10


def measure(op, libs, repeats, target):
    """ns per op for each library offering ``op``, and the errors of those that failed."""
    timers, errors = {}, {}
    for lib in libs:
        timer = make_timer(op, lib)
        if timer is None:
            continue
        try:
            timers[lib.label] = (timer, calibrate(timer, target))
        except Exception as exc:  # a half-finished kavlen method shows up as a footnote
            errors[lib.label] = describe(exc)
    best = dict.fromkeys(timers, math.inf)
    order = list(timers)
    for r in range(repeats if order else 0):
        # Rotating the start keeps one library from always following the same other.
        for label in order[r % len(order):] + order[: r % len(order)]:
            timer, number = timers[label]
            best[label] = min(best[label], timer.timeit(number))
    return {label: best[label] / timers[label][1] * 1e9 for label in best}, errors


def ratio(own, others):
    others = [v for v in others if v is not None]
    if own is None or not others:
        return "-"
    return f"{own / min(others):.2f}x"


def fmt_ns(value):
    if value is None:
        return "-"
    return f"{value:.1f}" if value < 1000 else f"{value:.0f}"


def version_of(lib):
    try:
        return metadata.version(lib.dist) if lib.dist else ""
    except metadata.PackageNotFoundError:
        return "?"


def main(argv=None):
    parser = argparse.ArgumentParser(
        prog="python3.10 -m bench", description=__doc__.splitlines()[0]
    )
    parser.add_argument("--quick", action="store_true", help="short repeats, for a smoke run")
    parser.add_argument("--json", metavar="PATH", help="also write the figures to PATH")
    parser.add_argument("--only", metavar="TEXT", help="only operations whose name contains TEXT")
    args = parser.parse_args(argv)

    repeats, target = MODES[args.quick]
    libs, skipped = load_libraries()
    ops = [op for op in OPS if not args.only or args.only in op.name]
    if not ops:
        parser.error(f"no operation name contains {args.only!r}")

    print(f"Python {sys.version.split()[0]}, {repeats} repeats of ~{target * 1000:.0f} ms, "
          "ns per op (min of repeats)")
    for lib in libs:
        if lib.dist:
            extra = f" ({', '.join(lib.kinds) or 'no classes yet'})" if lib.key == "kavlen" else ""
            print(f"  {lib.label} {version_of(lib)}{extra}")
    for label, reason in skipped.items():
        print(f"  {label}: skipped, {reason}")

    labels = [lib.label for lib in libs]
    peers = [lib.label for lib in libs if lib.key != "kavlen" and not lib.baseline]
    bases = [lib.label for lib in libs if lib.baseline]
    has_kavlen = "kavlen" in labels
    headers = ["operation"] + labels + (["vs peer", "vs base"] if has_kavlen else [])
    widths = [max(len(op.name) for op in ops)] + [max(8, len(h)) for h in headers[1:]]
    line = lambda cells: "  ".join(  # noqa: E731
        c.ljust(w) if i == 0 else c.rjust(w) for i, (c, w) in enumerate(zip(cells, widths))
    )
    print()
    print(line(headers))
    print(line(["-" * w for w in widths]))

    results, failures = {}, []
    for op in ops:
        ns, errors = measure(op, libs, repeats, target)
        row = {label: ns.get(label) for label in labels}
        results[op.name] = row
        failures += [f"{op.name} / {label}: {msg}" for label, msg in errors.items()]
        cells = [op.name] + ["err" if label in errors else fmt_ns(row[label]) for label in labels]
        if has_kavlen:
            k = row["kavlen"]
            cells += [ratio(k, [row[p] for p in peers]), ratio(k, [row[b] for b in bases])]
        print(line(cells), flush=True)

    add = results.get("add vec2", {})
    if add.get("complex"):
        summary = ", ".join(
            f"{label} {add[label] / add['complex']:.2f}x"
            for label in labels if label != "complex" and add.get(label)
        )
        print(f"\nVec2 + Vec2 over complex + complex: {summary}")
    if failures:
        print("\nFailed cells:")
        for failure in failures:
            print(f"  {failure}")

    if args.json:
        with open(args.json, "w") as fh:
            json.dump({"python": sys.version, "results": results}, fh, indent=2)
            fh.write("\n")
        print(f"\nwrote {args.json}")


if __name__ == "__main__":
    main()
