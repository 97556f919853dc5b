#!/usr/bin/env python3
"""Writes a sample routing sheet of a machine shop with cells planted in it, and its planted design.

The machines are of a handful of kinds (saws, lathes, mills, drills, grinders, ...) with names such as
"CNC-Lathe-3"; they are dealt into cells of nearly equal size. Every part has a home cell and a route
of 2 to 7 operations on machines of that cell, each operation leaving for a machine of another cell
with a small chance; volumes are whole numbers, most of them small. The sheet has one row per
operation (part,machine,operation,volume; operations numbered 10, 20, ...) and a machine sheet
(machine,cost,copies). The planted design is written as a solution file that names the machines and
parts. The same arguments always give the same files.

    tools/shop_routing.py data/routings/shop_40x300.csv --machines 40 --parts 300 --cells 6 \\
        --solution data/routings/shop_40x300_planted.txt
"""
import argparse
import csv
import io
import os
import random
import tempfile

KINDS = [  # name, cost of one more machine
    ("Band-Saw", 9000), ("CNC-Lathe", 85000), ("Manual-Lathe", 30000), ("VMC-Mill", 95000),
    ("HMC-Mill", 140000), ("Drill-Press", 6000), ("Tapping", 5000), ("Surface-Grinder", 45000),
    ("Cyl-Grinder", 60000), ("Press-Brake", 70000), ("Laser-Cutter", 250000), ("MIG-Welder", 12000),
    ("Deburr", 4000), ("Heat-Treat", 120000), ("Paint-Booth", 80000), ("CMM-Inspect", 110000),
]


def quoted(name):
    return '"' + name.replace('"', '""') + '"'


def write_whole(path, text):
    """Writes through a temporary file in the same folder, renamed over the path when complete."""
    folder = os.path.dirname(os.path.abspath(path))
    fd, temporary = tempfile.mkstemp(dir=folder, prefix=".shop_routing_")
    try:
        with os.fdopen(fd, "w", newline="") as f:
            f.write(text)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output")
    parser.add_argument("--machines", type=int, default=40)
    parser.add_argument("--parts", type=int, default=300)
    parser.add_argument("--cells", type=int, default=6)
    parser.add_argument("--exceptional", type=float, default=0.06,
                        help="chance that an operation leaves the part's home cell")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--solution", help="also write the planted design to this solution file")
    args = parser.parse_args()
    if not (2 <= args.machines <= 2000 and 2 <= args.parts <= 2000 and 1 <= args.cells <= args.machines):
        parser.error("need 2..2000 machines and parts and 1 <= cells <= machines")
    rng = random.Random(args.seed)

    # Machines: kinds in turn, numbered per kind; cells of nearly equal size.
    counts = {}
    machines, costs = [], {}
    for m in range(args.machines):
        kind, cost = KINDS[rng.randrange(len(KINDS))] if m >= len(KINDS) else KINDS[m]
        counts[kind] = counts.get(kind, 0) + 1
        name = f"{kind}-{counts[kind]}"
        machines.append(name)
        costs[name] = cost
    order = machines[:]
    rng.shuffle(order)
    cell_of = {name: k % args.cells for k, name in enumerate(order)}
    members = [[m for m in machines if cell_of[m] == c] for c in range(args.cells)]

    prefixes = ["SH", "HS", "BR", "PL", "FL", "GR", "CV", "SP"]
    parts, part_cell, rows = [], [], []
    for p in range(args.parts):
        home = rng.randrange(args.cells)
        name = f"{prefixes[home % len(prefixes)]}-{1000 + p}"
        volume = max(1, int(rng.lognormvariate(3.0, 1.0)))
        length = rng.randint(2, 7)
        route = []
        for _ in range(length):
            if rng.random() < args.exceptional and args.cells > 1:
                other = rng.choice([c for c in range(args.cells) if c != home])
                route.append(rng.choice(members[other]))
            else:
                route.append(rng.choice(members[home]))
        parts.append(name)
        part_cell.append(home)
        for k, machine in enumerate(route):
            rows.append((name, machine, 10 * (k + 1), volume if k == 0 else ""))

    out = io.StringIO()
    writer = csv.writer(out, lineterminator="\n")
    writer.writerow(["part", "machine", "operation", "volume"])
    writer.writerows(rows)
    out.write("\n")
    writer.writerow(["machine", "cost", "copies"])
    used = {m for _, m, _, _ in rows}  # a machine no part visits is not in the routing
    for name in machines:
        if name in used:
            writer.writerow([name, costs[name], 2])
    write_whole(args.output, out.getvalue())

    if args.solution:
        lines = [f"# planted design of {os.path.basename(args.output)}: {args.cells} cells"]
        for c in range(args.cells):
            cell = [quoted(m) for m in machines if cell_of[m] == c and m in used]
            family = [quoted(parts[p]) for p in range(args.parts) if part_cell[p] == c]
            if not cell and not family:
                continue  # a planted cell left without machines in use or parts
            lines.append(" ".join(cell or ["EMPTY"]) + " - " + " ".join(family or ["EMPTY"]))
        write_whole(args.solution, "\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
