#!/usr/bin/env python3
"""Writes the textbook methods' section of docs/benchmarks.md: cellform-cli compare on every standard
matrix (the Start, the optimiser and each textbook method: efficacy and cells), and the machine lines
inside the cells of the sample routings and of shops with planted cells (cellform-cli layout) against
Hollier's order.

Usage: tools/methods_report.py [INSTANCES_DIR] [--cli PATH] [--planted PATH] [--out PATH]
                               [--time-limit S] [--seed N]
The section runs from its marker to the proofs' marker (or the end); the rest of the report is kept,
and tools/benchmark_report.py keeps this section when it writes its own.
"""
import argparse
import csv
import datetime
import json
import os
import subprocess
import sys
import tempfile

from benchmark_report import PROOFS_MARKER, cpu_name

METHODS_MARKER = "<!-- methods: tools/methods_report.py -->"
REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
METHODS = ["roc", "dca", "bea", "slc", "alc", "clc"]
# Planted shops for the lines: (machines, parts, cells, exceptional share, seed).
PLANTED = [(30, 200, 3, "0.05", "1"), (60, 400, 4, "0.05", "2"), (80, 300, 4, "0.10", "3")]


def parse_args():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("instances", nargs="?", default=os.path.join(REPO, "data", "instances"))
    p.add_argument("--cli", default=os.path.join(REPO, "build", "cellform-cli"))
    p.add_argument("--planted", default=os.path.join(REPO, "build", "planted_routing"))
    p.add_argument("--out", default=os.path.join(REPO, "docs", "benchmarks.md"))
    p.add_argument("--time-limit", default="1", help="seconds for the optimiser (default 1)")
    p.add_argument("--seed", default="1", help="seed of the Start and the optimiser (default 1)")
    return p.parse_args()


def run_json(args):
    done = subprocess.run(args, capture_output=True, text=True)
    if done.returncode not in (0, 1):
        sys.exit(f"{' '.join(args)}: status {done.returncode}: {done.stderr.strip()}")
    return json.loads(done.stdout)


def compare_section(args, lines):
    standard = os.path.join(args.instances, "standard")
    with open(os.path.join(args.instances, "best_known.tsv"), encoding="utf-8") as f:
        known = list(csv.DictReader(f, delimiter="\t"))
    present = set(os.listdir(standard))
    lines += [
        "## The textbook methods beside the Start and the optimiser",
        "",
        f"`cellform-cli compare MATRIX --time-limit {args.time_limit} --seed {args.seed}`: the Start with "
        "the product threshold 0.5 and the default parameters (— when it stopped at the family/cell count "
        "check), the optimiser (one thread), and each textbook method choosing its own cell count: rank "
        "order clustering (roc), direct clustering (dca) and bond energy (bea), each order cut into the "
        "diagonal blocks with the highest efficacy, and single, average and complete linkage of the "
        "machines' Jaccard similarities (slc, alc, clc) cut at the level with the highest efficacy. The "
        "bond energy order is cut with its parts as found and reversed (the same bond energy), the better "
        "kept. Each entry is the efficacy with the number of cells in brackets, *r* marking a residual "
        "grouping (a linkage cell that no part chooses keeps machines only); the last column is the best "
        "known efficacy without residual cells (with them in brackets).",
        "",
        "| Id | Size | Start | Optimiser | " + " | ".join(METHODS) + " | Best known |",
        "|---|---|" + "---:|" * (2 + len(METHODS)) + "---:|",
    ]
    wins = {m: 0 for m in METHODS}
    for entry in known:
        if entry["file"] not in present:
            continue
        report = run_json([args.cli, "compare", os.path.join(standard, entry["file"]), "--time-limit",
                           args.time_limit, "--seed", args.seed, "--json"])
        rows = {row["method"]: row for row in report["rows"]}

        def cell(method):
            row = rows[method]
            if not row["completed"]:
                return "—"
            residual = " r" if row["variant"] == "residual" else ""
            return f"{row['efficacy']} ({row['cells']}{residual})"

        best_method = max(float(rows[m]["efficacy"]) for m in METHODS)
        for m in METHODS:
            wins[m] += float(rows[m]["efficacy"]) == best_method
        lines.append("| " + " | ".join([entry["id"], f"{entry['machines']} × {entry['parts']}", cell("start"),
                                         cell("optimize")] + [cell(m) for m in METHODS] +
                                        [f"{entry['best_efficacy_pct']} ({entry['best_efficacy_pct_residual_cells_allowed']})"])
                     + " |")
        print(f"{entry['id']}: " + ", ".join(f"{m} {rows[m]['efficacy']}" for m in ["optimize"] + METHODS),
              file=sys.stderr)
    lines += ["", "Matrices on which each textbook method has the highest efficacy of the six (ties count for "
              "each): " + ", ".join(f"{m} {wins[m]}" for m in METHODS) + ".", ""]


def lines_section(args, lines, folder):
    lines += [
        "## Machine lines inside cells against Hollier's order",
        "",
        "`cellform-cli layout ROUTING SOLUTION --json` on the sample routing's design and on shops with "
        "planted cells (`planted_routing`, the planted design as the solution). Per cell: the machines, "
        "whether the order is exact (up to 14 machines) or heuristic, and the volume-weighted backward "
        "moves and forward share of the line beside those of Hollier's order (his from/to ratio rule).",
        "",
        "| Shop | Cell | Machines | Order | Backward | Hollier backward | Forward share % | Hollier forward share % |",
        "|---|---:|---:|---|---:|---:|---:|---:|",
    ]
    shops = [("worked example", os.path.join(REPO, "data", "routings", "worked_example.csv"),
              os.path.join(REPO, "data", "routings", "worked_example_solution.txt"))]
    for machines, parts, cells, exceptional, seed in PLANTED:
        sheet = os.path.join(folder, f"shop_{machines}x{parts}.csv")
        solution = os.path.join(folder, f"shop_{machines}x{parts}.txt")
        subprocess.run([args.planted, sheet, "--machines", str(machines), "--parts", str(parts), "--cells",
                        str(cells), "--exceptional", exceptional, "--seed", seed, "--solution", solution],
                       check=True, capture_output=True)
        shops.append((f"planted {machines} × {parts}, {cells} cells", sheet, solution))
    at_or_below = total = 0
    for name, sheet, solution in shops:
        report = run_json([args.cli, "layout", sheet, solution, "--json"])
        for line in report["lines"]:
            total += 1
            at_or_below += line["backward"] <= line["hollier"]["backward"] + 1e-9
            lines.append(f"| {name} | {line['cell']} | {len(line['order'])} | "
                         f"{'exact' if line['exact'] else 'heuristic'} | {line['backward']:g} | "
                         f"{line['hollier']['backward']:g} | {line['forward_share']:.1f} | "
                         f"{line['hollier']['forward_share']:.1f} |")
    lines += ["", f"Backward moves at or below Hollier's order on **{at_or_below} of {total}** cells.", ""]


def main():
    args = parse_args()
    lines = [METHODS_MARKER, "",
             f"Generated by `tools/methods_report.py` on {datetime.date.today().isoformat()} ({cpu_name()}).", ""]
    compare_section(args, lines)
    with tempfile.TemporaryDirectory() as folder:
        lines_section(args, lines, folder)
    text = ""
    if os.path.exists(args.out):
        with open(args.out, encoding="utf-8") as f:
            text = f.read()
    before, after = text, ""
    if PROOFS_MARKER in text:
        before, after = text[: text.index(PROOFS_MARKER)], text[text.index(PROOFS_MARKER):]
    if METHODS_MARKER in before:
        before = before[: before.index(METHODS_MARKER)]
    if before and not before.endswith("\n\n"):
        before = before.rstrip("\n") + "\n\n"
    with open(args.out + ".tmp", "w", encoding="utf-8") as f:
        f.write(before + "\n".join(lines) + "\n" + after)
    os.replace(args.out + ".tmp", args.out)
    print(f"wrote {args.out}", file=sys.stderr)


if __name__ == "__main__":
    main()
