#!/usr/bin/env python3
"""Writes a benchmark matrix file in the list format ("machines parts", then per machine its parts).

  bench_matrix.py random PARTS MACHINES DENSITY SEED        every entry 1 with probability DENSITY
  bench_matrix.py blocks BLOCKS SIZE INSIDE OUTSIDE SEED    BLOCKS diagonal blocks of SIZE x SIZE,
                                                           entries 1 with probability INSIDE in a
                                                           block and OUTSIDE elsewhere

The matrix goes to standard output; the same arguments always give the same file.
"""
import random
import sys


def write(machines, parts, ones):
    out = [f"# {' '.join(sys.argv[1:])}", f"{machines} {parts}"]
    for m in range(1, machines + 1):
        out.append(" ".join([str(m)] + [str(p) for p in sorted(ones[m])]))
    sys.stdout.write("\n".join(out) + "\n")


def main():
    kind = sys.argv[1] if len(sys.argv) > 1 else ""
    if kind == "random" and len(sys.argv) == 6:
        parts, machines, density, seed = int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4]), int(sys.argv[5])
        rng = random.Random(seed)
        ones = {m: [p for p in range(1, parts + 1) if rng.random() < density] for m in range(1, machines + 1)}
        write(machines, parts, ones)
    elif kind == "blocks" and len(sys.argv) == 7:
        blocks, size, inside, outside, seed = (int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4]),
                                               float(sys.argv[5]), int(sys.argv[6]))
        rng = random.Random(seed)
        n = blocks * size
        ones = {}
        for m in range(1, n + 1):
            row = []
            for p in range(1, n + 1):
                same = (m - 1) // size == (p - 1) // size
                if rng.random() < (inside if same else outside):
                    row.append(p)
            ones[m] = row
        write(n, n, ones)
    else:
        sys.stderr.write(__doc__)
        sys.exit(2)


if __name__ == "__main__":
    main()
