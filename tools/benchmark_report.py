#!/usr/bin/env python3
"""Writes docs/benchmarks.md: the optimiser (cellform-cli optimize, seed 1, 1 s) on every standard
matrix against the best known grouping efficacy, beside the best the Start command reaches over a
grid of thresholds and seeds (cellform-cli sweep); the residual variant (--residual) against the best
known residual efficacy; and a few runs under constraints.

Usage: tools/benchmark_report.py [INSTANCES_DIR] [--cli PATH] [--out PATH] [--time-limit S] [--seed N]
                                 [--threads N] [--sweep-seeds N] [--no-sweep | --reuse-sweep]
INSTANCES_DIR defaults to data/instances in the repository (it holds standard/ and
best_known.tsv). --reuse-sweep takes the Start command column from the report already at --out
instead of running the sweeps again (they take most of the time).
"""
import argparse
import csv
import datetime
import json
import os
import platform
import re
import subprocess
import sys
from decimal import Decimal

# Where the section of tools/prove_report.py begins; everything from it on is kept.
PROOFS_MARKER = "<!-- proofs: tools/prove_report.py -->"
# Where the section of tools/methods_report.py begins (before the proofs); it is kept too.
METHODS_MARKER = "<!-- methods: tools/methods_report.py -->"

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def parse_args():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("instances", nargs="?", default=os.path.join(REPO, "data", "instances"),
                   help="folder with standard/ and best_known.tsv (default: data/instances)")
    p.add_argument("--cli", default=os.path.join(REPO, "build", "cellform-cli"), help="cellform-cli to run")
    p.add_argument("--out", default=os.path.join(REPO, "docs", "benchmarks.md"), help="report to write")
    p.add_argument("--time-limit", default="1", help="seconds per optimize run (default 1)")
    p.add_argument("--seed", default="1", help="optimize seed (default 1)")
    p.add_argument("--threads", default="0", help="optimize threads (default 0 = all cores)")
    p.add_argument("--sweep-seeds", default="3", help="seeds per threshold set of the sweep (default 3)")
    p.add_argument("--no-sweep", action="store_true", help="leave out the Start command's column")
    p.add_argument("--reuse-sweep", action="store_true",
                   help="take the Start command's column from the existing report instead of running sweeps")
    return p.parse_args()


# Runs under constraints on the 40 x 100 matrix: (label, extra options).
CONSTRAINED_FILE = "40x100_Chandrasekharan_Rajagopalan(1987).txt"
CONSTRAINED_RUNS = [
    ("none", []),
    ("at most 6 machines per cell", ["--max-machines", "6"]),
    ("exactly 5 cells", ["--cells", "5"]),
    ("at most 4 machines per cell", ["--max-machines", "4"]),
    ("exactly 5 cells, at most 10 machines per cell", ["--cells", "5", "--max-machines", "10"]),
    ("at least 2 machines and 5 parts per cell", ["--min-machines", "2", "--min-parts", "5"]),
    ("M1,M2 together, M3,M7 apart, P1,P2 apart", ["--together", "M1,M2", "--apart", "M3,M7", "--apart", "P1,P2"]),
    ("residual cells allowed, exactly 12 cells", ["--residual", "--cells", "12"]),
]


def previous_sweep_column(path):
    """Start command column of an existing report, by matrix id."""
    column = {}
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError:
        return column
    header = None
    for line in lines:
        if not line.startswith("|"):
            header = None if not line.strip() else header
            continue
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if header is None:
            header = cells
            continue
        if "Start command (completed runs)" not in header or re.fullmatch(r"[-:]+", cells[0]):
            continue
        if len(cells) == len(header):
            column[cells[0]] = cells[header.index("Start command (completed runs)")]
    return column


def run_json(command):
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode not in (0, 1):
        sys.exit(f"{' '.join(command)} failed ({done.returncode}): {done.stderr.strip()}")
    return json.loads(done.stdout)


def cpu_name():
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown CPU"


def main():
    args = parse_args()
    standard = os.path.join(args.instances, "standard")
    with open(os.path.join(args.instances, "best_known.tsv"), encoding="utf-8") as f:
        known = list(csv.DictReader(f, delimiter="\t"))
    present = set(os.listdir(standard))
    previous = previous_sweep_column(args.out) if args.reuse_sweep else {}
    with_sweep = not args.no_sweep
    base = [args.cli, "optimize", "--time-limit", args.time_limit, "--seed", args.seed, "--threads",
            args.threads, "--json"]
    rows = []
    for entry in known:
        if entry["file"] not in present:
            continue
        path = os.path.join(standard, entry["file"])
        opt = run_json(base[:2] + [path] + base[2:])
        residual = run_json(base[:2] + [path] + base[2:] + ["--residual"])
        sweep = None
        if with_sweep and args.reuse_sweep:
            sweep = previous.get(entry["id"], "—")
        elif with_sweep:
            sweep = run_json([args.cli, "sweep", path, "--seeds", args.sweep_seeds, "--json"])
        rows.append((entry, opt, sweep, residual))
        print(f"{entry['id']:>4} {entry['file']}: {opt['efficacy']} (best known {entry['best_efficacy_pct']}), "
              f"residual {residual['efficacy']} (best known "
              f"{entry['best_efficacy_pct_residual_cells_allowed']})", file=sys.stderr)
    constrained = []
    for label, extra in CONSTRAINED_RUNS:
        path = os.path.join(standard, CONSTRAINED_FILE)
        constrained.append((label, extra, run_json(base[:2] + [path] + base[2:] + extra)))

    reached = sum(Decimal(o["efficacy"]) >= Decimal(e["best_efficacy_pct"]) for e, o, _, _ in rows)
    residual_reached = sum(Decimal(r["efficacy"]) >= Decimal(e["best_efficacy_pct_residual_cells_allowed"])
                           for e, _, _, r in rows)
    lines = [
        "# Benchmarks: grouping efficacy on the standard cell formation matrices",
        "",
        "Generated by `tools/benchmark_report.py` on "
        f"{datetime.date.today().isoformat()}, {os.cpu_count()} cores ({cpu_name()}).",
        "",
        f"- **Optimiser** (`cellform-cli optimize MATRIX --time-limit {args.time_limit} --seed {args.seed}`, "
        f"{'all cores' if args.threads == '0' else args.threads + ' threads'}): the efficacy text the window "
        "shows for the result, and the time at which the run first reached that efficacy.",
        "- **Best known**: `best_efficacy_pct` of `best_known.tsv`, the best published efficacy of a "
        "solution in which every cell has at least one machine and one part; *proven* when it is known "
        "to be optimal.",
        "- **Gap**: best known minus reached, in percentage points.",
    ]
    if with_sweep:
        lines.append(
            "- **Start command**: the best final efficacy of the Start command (the tabu search) over "
            f"`cellform-cli sweep MATRIX --seeds {args.sweep_seeds}` (every single product threshold "
            "0.05..0.95 and every pair of them, default parameters 5 / 3 / 10), with the number of runs "
            "that completed; — when none did (every run ended in the family/cell count check)."
            + (" Carried over from the previous report (`--reuse-sweep`)." if args.reuse_sweep else ""))
    lines += [
        "",
        f"The optimiser reached the best known value on **{reached} of {len(rows)}** matrices.",
        "",
    ]
    header = "| Id | Matrix | Size | Best known | Proven | Reached | Time to reach (ms) | Gap |"
    rule = "|---|---|---|---:|:---:|---:|---:|---:|"
    if with_sweep:
        header += " Start command (completed runs) |"
        rule += "---:|"
    lines += [header, rule]
    for entry, opt, sweep, _ in rows:
        best = Decimal(entry["best_efficacy_pct"])
        got = Decimal(opt["efficacy"])
        gap = best - got
        name = entry["file"][:-4] if entry["file"].endswith(".txt") else entry["file"]
        mark = "" if got >= best else " ✗"
        cells = [entry["id"], name, f"{entry['machines']} × {entry['parts']}", entry["best_efficacy_pct"],
                 entry["proven_optimal"], f"{opt['efficacy']}{mark}", f"{opt['time_to_best_ms']:.1f}",
                 f"{gap:.2f}"]
        if isinstance(sweep, str):
            cells.append(sweep)
        elif sweep is not None:
            if sweep.get("completed", 0) > 0 and sweep.get("best"):
                cells.append(f"{sweep['best']['final_efficacy']} ({sweep['completed']}/{sweep['runs']})")
            else:
                cells.append(f"— (0/{sweep.get('runs', 0)})")
        lines.append("| " + " | ".join(cells) + " |")

    lines += [
        "",
        "## Residual variant",
        "",
        f"`cellform-cli optimize MATRIX --residual` (same time limit, seed and threads): cells with machines "
        "only and families with parts only are allowed; the efficacy formula is the same. **Best known**: "
        "`best_efficacy_pct_residual_cells_allowed` of `best_known.tsv`; *proven* when known to be optimal.",
        "",
        f"The optimiser reached the best known residual value on **{residual_reached} of {len(rows)}** "
        "matrices.",
        "",
        "| Id | Matrix | Size | Best known | Proven | Reached | Cells | Time to reach (ms) | Gap |",
        "|---|---|---|---:|:---:|---:|---:|---:|---:|",
    ]
    for entry, _, _, res in rows:
        best = Decimal(entry["best_efficacy_pct_residual_cells_allowed"])
        got = Decimal(res["efficacy"])
        name = entry["file"][:-4] if entry["file"].endswith(".txt") else entry["file"]
        mark = "" if got >= best else " ✗"
        lines.append("| " + " | ".join([
            entry["id"], name, f"{entry['machines']} × {entry['parts']}",
            entry["best_efficacy_pct_residual_cells_allowed"], entry["proven_optimal_residual_cells_allowed"],
            f"{res['efficacy']}{mark}", str(res["blocks"]), f"{res['time_to_best_ms']:.1f}",
            f"{best - got:.2f}"]) + " |")

    lines += [
        "",
        "## Runs under constraints",
        "",
        f"`cellform-cli optimize {CONSTRAINED_FILE[:-4]}.txt OPTIONS` (same time limit, seed and threads). "
        "Every result keeps its constraints; the time is when the run first reached the efficacy shown.",
        "",
        "| Constraints | Options | Efficacy | Cells | Largest cell (machines) | Time to reach (ms) |",
        "|---|---|---:|---:|---:|---:|",
    ]
    for label, extra, res in constrained:
        largest = max(len(c) for c in res["cells"])
        lines.append(f"| {label} | `{' '.join(extra) or '—'}` | {res['efficacy']} | {res['blocks']} | "
                     f"{largest} | {res['time_to_best_ms']:.1f} |")
    lines.append("")
    # The sections of tools/methods_report.py and tools/prove_report.py are kept as they stand.
    proofs = ""
    if os.path.exists(args.out):
        with open(args.out, encoding="utf-8") as f:
            old = f.read()
        kept = [old.index(marker) for marker in (METHODS_MARKER, PROOFS_MARKER) if marker in old]
        if kept:
            proofs = old[min(kept):]
    with open(args.out + ".tmp", "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + proofs)
    os.replace(args.out + ".tmp", args.out)
    print(f"wrote {args.out}: best known reached on {reached}/{len(rows)}, residual on "
          f"{residual_reached}/{len(rows)}", file=sys.stderr)


if __name__ == "__main__":
    main()
