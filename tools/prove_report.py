#!/usr/bin/env python3
"""Proofs of optimality on the standard matrices: runs `cellform-cli prove` on each, in both variants,
and writes the proofs section at the end of docs/benchmarks.md (replacing the one there).

Then, unless --skip-constrained: the proofs under constraints (no residual cells), with --cells at the
cell count of the proven grouping less one, and with --max-machines at 60 % (rounded down, at least 1)
of the machines of its largest cell; the moves proofs of the routing samples and of planted 40 x 300
shops (--objective moves under a size limit); and with --confirm-limit, the proofs of the matrices the
literature lists as open confirmed by the pair model alone (--method pairs); and with --certify-limit,
the certificates of those proofs checked by tools/certify (cellform-certify: the partitioning
relaxation's prices, checked by a mixed-integer program of its own on CBC).

The report keeps every section after its marker that a run does not regenerate (such as the
confirmations when a run leaves them out), in its place.

Each proof starts from the best known grouping the optimiser reaches (its own short run), one thread,
the time limit per matrix and variant of --time-limit (default 60 s). The published status and proof
times come from data/instances/published_proof_times.tsv (Bychkov & Batsyn 2018, Computers &
Operations Research 91:112-120, Tables 7 and 8: a commercial MILP solver on a 3.4 GHz Xeon).
"""
import argparse
import csv
import datetime
from decimal import ROUND_HALF_UP, Decimal
import json
import os
import subprocess
import sys

from benchmark_report import PROOFS_MARKER as MARKER, cpu_name

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def parse_args():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--instances", default=os.path.join(REPO, "data", "instances"), help="instances folder")
    p.add_argument("--cli", default=os.path.join(REPO, "build", "cellform-cli"), help="cellform-cli to run")
    p.add_argument("--out", default=os.path.join(REPO, "docs", "benchmarks.md"), help="report to update")
    p.add_argument("--time-limit", default="60", help="seconds per proof (default 60)")
    p.add_argument("--only", default="", help="comma-separated ids (A1,A9) to run; default all")
    p.add_argument("--skip-constrained", action="store_true", help="only the proofs without constraints")
    p.add_argument("--confirm-limit", default="0", help="seconds for each confirmation by the pair model "
                   "alone (default 0: none)")
    p.add_argument("--confirm-only", action="store_true", help="only the confirmations (the proofs of the "
                   "open matrices by both models, then by the pair model alone), printed instead of written")
    p.add_argument("--certify-limit", default="0", help="seconds for CBC in each check of a certificate of the "
                   "open matrices' proofs by cellform-certify (default 0: none)")
    p.add_argument("--certify-only", action="store_true", help="only the checks of the certificates (the proofs "
                   "of the open matrices, then cellform-certify on each), printed instead of written")
    p.add_argument("--certify", default=os.path.join(REPO, "build", "cellform-certify"),
                   help="cellform-certify to run")
    p.add_argument("--constrained-only", action="store_true", help="only the proofs under constraints and "
                   "the moves proofs, the shapes from the optimiser's best (2 s), printed instead of written")
    p.add_argument("--planted", default=os.path.join(REPO, "build", "planted_routing"),
                   help="the generator of planted routings")
    return p.parse_args()


def prove(args, path, residual, extra=(), limit=None):
    """The proof's JSON, or None when the constraints are refused (no grouping keeps them)."""
    limit = limit or args.time_limit
    command = [args.cli, "prove", path, "--json", "--threads", "1", "--time-limit", limit, *extra]
    if residual:
        command.append("--residual")
    done = subprocess.run(command, capture_output=True, text=True, timeout=float(limit) * 3 + 120)
    if done.returncode == 2 and extra:
        return None
    if done.returncode != 0:
        raise SystemExit(f"{' '.join(command)} exited {done.returncode}: {done.stderr}")
    return json.loads(done.stdout)


def split_sections(text):
    """The text cut before each '### ' heading: a list of (heading line, or None for the text before
    the first, block)."""
    blocks = [[None, []]]
    for line in text.splitlines():
        if line.startswith("### "):
            blocks.append([line.strip(), []])
        blocks[-1][1].append(line)
    return [(heading, "\n".join(body).strip("\n")) for heading, body in blocks]


def merge_sections(old, new):
    """The new sections, and after them in their old places every old section the new text does not
    hold: each follows the section it followed before, or the end where that one is gone."""
    merged = split_sections(new)
    headings = {heading for heading, _ in merged}
    previous = None
    for heading, block in split_sections(old):
        if heading is not None and heading not in headings:
            places = [k for k, (h, _) in enumerate(merged) if h == previous]
            at = places[0] + 1 if places else len(merged)
            merged.insert(at, (heading, block))
        if heading is not None:
            previous = heading
    return "\n\n".join(block for _, block in merged if block) + "\n"


def write_report(args, lines):
    """Replaces the section after the marker with `lines`, keeping the sections there that `lines`
    does not regenerate."""
    head, tail = "", ""
    if os.path.exists(args.out):
        with open(args.out, encoding="utf-8") as f:
            text = f.read()
        if MARKER in text:
            head, tail = text[: text.index(MARKER)], text[text.index(MARKER):]
        else:
            head = text
        head = head.rstrip("\n") + "\n\n"
    with open(args.out + ".tmp", "w", encoding="utf-8") as f:
        f.write(head + merge_sections(tail, "\n".join(lines)))
    os.replace(args.out + ".tmp", args.out)


def constrained_section(args, rows, optima):
    """Proofs under a cell count and under a size limit, from the unconstrained optimum's shape."""
    lines = [
        "### Under constraints",
        "",
        f"`cellform-cli prove MATRIX --threads 1 --time-limit {args.time_limit}` with `--cells K-1` (K: the "
        "cells of the best grouping without constraints, no residual cells: the one proven above, or with "
        "`--constrained-only` the optimiser's best in 2 s) and with `--max-machines L` (L: 60 % "
        "of the machines of its largest cell, rounded down, at least 1). The bound holds for every grouping "
        "that keeps the constraint; **optimal**: none that keeps it has a higher efficacy.",
        "",
        "| Id | Matrix | K-1 | Efficacy | Proof | Upper bound | Time (s) | L | Efficacy | Proof | Upper bound | Time (s) |",
        "|---|---|---:|---:|:---:|---:|---:|---:|---:|:---:|---:|---:|",
    ]
    counts = {"cells": [0, 0], "max": [0, 0]}
    for r in rows:
        base = optima.get(r["id"])
        if base is None:
            continue
        path = os.path.join(args.instances, "standard", r["file"])
        k = len(base["cells"])
        largest = max(len(c) for c in base["cells"])
        limit = max(1, int(0.6 * largest))
        cells = []
        for key, extra in (("cells", ["--cells", str(k - 1)]), ("max", ["--max-machines", str(limit)])):
            if key == "cells" and k < 2:
                cells.append("— | — | — | —")
                continue
            result = prove(args, path, False, extra)
            counts[key][1] += 1
            if result is None:
                cells.append("no grouping | — | — | —")
                continue
            counts[key][0] += result["status"] == "optimal"
            status = "**optimal**" if result["status"] == "optimal" else "bound"
            cells.append(f"{result['efficacy']} | {status} | {result['upper_bound']:.2f} | "
                         f"{result['elapsed_ms'] / 1000:.2f}")
            print(f"{r['id']} {' '.join(extra)}: {result['status']} {result['efficacy']} <= "
                  f"{result['upper_bound']:.4f} in {result['elapsed_ms'] / 1000:.2f} s", file=sys.stderr, flush=True)
        name = r["file"].removesuffix(".txt")
        lines.append(f"| {r['id']} | {name} | {k - 1 if k > 1 else '—'} | {cells[0]} | {limit} | {cells[1]} |")
    lines[2:2] = [
        f"- `--cells K-1`: **{counts['cells'][0]} of {counts['cells'][1]}** proven optimal within {args.time_limit} s.",
        f"- `--max-machines L`: **{counts['max'][0]} of {counts['max'][1]}** proven optimal within {args.time_limit} s.",
        "",
    ]
    return lines + [""]


def moves_section(args):
    """The fewest intercell moves of the routing samples and of planted shops, under a size limit."""
    routings = os.path.join(REPO, "data", "routings")
    cases = [("worked_example.csv", os.path.join(routings, "worked_example.csv"), 3),
             ("shop_40x300.csv (planted, seed 1)", os.path.join(routings, "shop_40x300.csv"), 7)]
    if os.path.exists(args.planted):
        folder = os.path.join(os.path.dirname(args.cli), "planted_shops")
        os.makedirs(folder, exist_ok=True)
        for seed in (2, 3, 4):
            path = os.path.join(folder, f"shop_40x300_seed{seed}.csv")
            subprocess.run([args.planted, path, "--machines", "40", "--parts", "300", "--cells", "6",
                            "--min-operations", "2", "--max-operations", "7", "--exceptional", "0.06",
                            "--max-volume", "50", "--seed", str(seed)], check=True, capture_output=True)
            cases.append((f"planted 40 x 300, 6 cells, seed {seed}", path, 7))
    lines = [
        "### Intercell moves",
        "",
        f"`cellform-cli prove ROUTING --objective moves --max-machines L --threads 1 --time-limit "
        f"{args.time_limit}`: the fewest volume-weighted intercell moves of any grouping whose cells hold at most "
        "L machines, each proof starting from the optimiser's best after its short run. The planted shops come "
        "from `tools/planted_routing` (the options `shop_40x300.csv` was written with, other seeds); 7 machines "
        "is the largest planted cell. **optimal**: no grouping under the limit has fewer moves; bound: none has "
        "fewer than the lower bound.",
        "",
        "| Routing | L | Moves | Proof | Lower bound | Time (s) |",
        "|---|---:|---:|:---:|---:|---:|",
    ]
    for name, path, limit in cases:
        result = prove(args, path, False, ["--objective", "moves", "--max-machines", str(limit)])
        status = "**optimal**" if result["status"] == "optimal" else "bound"
        print(f"{name}: {result['status']} {result['value']} >= {result['lower_bound']} in "
              f"{result['elapsed_ms'] / 1000:.2f} s", file=sys.stderr, flush=True)
        lines.append(f"| {name} | {limit} | {result['value']:.0f} | {status} | {result['lower_bound']:.2f} | "
                     f"{result['elapsed_ms'] / 1000:.2f} |")
    return lines + [""]


def confirm_section(args, rows, optima):
    """Every proof of a matrix the literature lists as open, confirmed by the pair model alone."""
    lines = [
        "### Confirmed by the pair model alone",
        "",
        f"Every optimum proven above for a matrix the literature lists as open, proven again by "
        f"`cellform-cli prove MATRIX --method pairs --threads 1 --time-limit {args.confirm_limit}` (the pair "
        "model without the partitioning relaxation's bound), from the optimiser's start: the two models share "
        "no bound, so the same optimum from both is two independent proofs.",
        "",
        "| Id | Variant | Both models | Pair model alone | Proof | Upper bound | Time (s) | Agree |",
        "|---|---|---:|---:|:---:|---:|---:|:---:|",
    ]
    for r in rows:
        for residual, pub_col in ((False, "proven"), (True, "proven_residual")):
            base = optima.get((r["id"], residual))
            if r[pub_col] == "yes" or base is None or base["status"] != "optimal":
                continue
            path = os.path.join(args.instances, "standard", r["file"])
            result = prove(args, path, residual, ["--method", "pairs"], limit=args.confirm_limit)
            status = "**optimal**" if result["status"] == "optimal" else "bound"
            agree = ("yes" if abs(result["efficacy_exact"] - base["efficacy_exact"]) < 1e-9 else "**no**") \
                if result["status"] == "optimal" else \
                ("consistent" if result["upper_bound"] + 1e-9 >= base["efficacy_exact"] else "**no**")
            print(f"{r['id']} {'residual' if residual else 'plain'} pairs alone: {result['status']} "
                  f"{result['efficacy_exact']:.4f} in {result['elapsed_ms'] / 1000:.2f} s", file=sys.stderr,
                  flush=True)
            lines.append(f"| {r['id']} | {'residual' if residual else 'no residual'} | {base['efficacy_exact']:.4f} | "
                         f"{result['efficacy_exact']:.4f} | {status} | {result['upper_bound']:.4f} | "
                         f"{result['elapsed_ms'] / 1000:.2f} | {agree} |")
    return lines + [""]


def solution_text(result):
    """The proven grouping of a proof's JSON as a solution file."""
    lines = []
    for machines, parts in zip(result["cells"], result["families"]):
        lines.append(f"{' '.join(map(str, machines)) or 'EMPTY'} - {' '.join(map(str, parts)) or 'EMPTY'}")
    return "\n".join(lines) + "\n"


def certify_section(args, rows, optima):
    """Every proof of a matrix the literature lists as open, its certificate checked by cellform-certify."""
    lines = [
        "### Confirmed by an independent check of the certificate",
        "",
        f"Checked on {datetime.date.today().isoformat()}, {cpu_name()}: `cellform-certify MATRIX SOLUTION "
        f"--time-limit {args.certify_limit}` (and `--residual`; `tools/certify`) on the optimum proven above. It runs "
        "the prover's partitioning relaxation at that grouping and takes the prices (duals) at which its bound "
        "was certified; then, without any code of the prover's searches, it counts the grouping's efficacy "
        "num/den itself and bounds the best reduced value of any cell at those prices by a mixed-integer program "
        "of its own, solved by CBC to a gap of 0 (its proven bound, widened for CBC's tolerances, not its best "
        "cell). Any prices give a valid bound: no grouping of K cells gains more than the sum of the prices plus "
        "K times that best value, less num × ones (prices clipped at 0 with residual cells). A gain bound below "
        "1/2 (gains are whole numbers) confirms that no grouping beats num/den. Where the relaxation itself "
        "leaves a gain of 1/2 or more the prover's proof branched, and cellform-certify runs the prover's branch "
        "and price at the grouping and checks each leaf of its tree: the same program with the leaf's decisions "
        "as constraints on the cell by their own meaning (together: both members or neither, x_a = x_b; apart: "
        "not both, x_a + x_b ≤ 1) at the leaf's prices bounds every grouping all of whose cells keep them, and "
        "the leaves' paths, checked to form a complete tree of decisions (each pair decided both ways), cover "
        "every grouping. There the gain bound is the worst leaf's, and nodes and time are CBC's over all leaves.",
        "",
        "| Id | Variant | Efficacy | Relaxation's gain bound | Leaves | Best reduced value ≤ | Gain bound | "
        "Efficacy bound | CBC nodes | CBC time (s) | Confirmed |",
        "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|:---:|",
    ]
    folder = os.path.join(os.path.dirname(args.certify), "certified_solutions")
    os.makedirs(folder, exist_ok=True)
    for r in rows:
        for residual, pub_col in ((False, "proven"), (True, "proven_residual")):
            base = optima.get((r["id"], residual))
            if r[pub_col] == "yes" or base is None or base["status"] != "optimal":
                continue
            variant = "residual" if residual else "no residual"
            solution = os.path.join(folder, f"{r['id']}_{'residual' if residual else 'plain'}.txt")
            with open(solution, "w", encoding="utf-8") as f:
                f.write(solution_text(base))
            command = [args.certify, os.path.join(args.instances, "standard", r["file"]), solution, "--json",
                       "--time-limit", args.certify_limit] + (["--residual"] if residual else [])
            done = subprocess.run(command, capture_output=True, text=True)
            if done.returncode not in (0, 1):
                raise SystemExit(f"{' '.join(command)} exited {done.returncode}: {done.stderr}")
            c = json.loads(done.stdout)
            if c.get("better_found"):
                raise SystemExit(f"{' '.join(command)}: branch and price found a grouping better than the proof's")
            # A relaxation that leaves a gain of 1/2 or more did not prove the matrix: its proof branched,
            # and the check took the leaves of branch and price.
            tree = "leaves" in c
            confirmed = "**yes**" if c["confirmed"] else "**no**"
            if tree and not c["covered"]:
                confirmed += f" ({c['coverage_fault']})"
            if not c["search_complete"]:
                confirmed += " (CBC stopped at its limit)"
            gain = c["worst_gain_bound"] if tree else c["gain_bound"]
            ratio = c["num"] / c["den"]
            efficacy_bound = min(100.0, 100.0 * (ratio + max(0.0, gain) / (c["den"] * c["ones"]))) if tree \
                else c["efficacy_bound"]
            print(f"{r['id']} {variant} certificate: gain bound {gain:.6f}"
                  f"{' (worst of %d leaves)' % c['leaves'] if tree else ''}, CBC {c['nodes']} nodes "
                  f"in {c['check_seconds']:.1f} s: {'confirmed' if c['confirmed'] else 'not confirmed'}",
                  file=sys.stderr, flush=True)
            lines.append(f"| {r['id']} | {variant} | {c['num']}/{c['den']} = {c['efficacy']:.4f} | "
                         f"{c['relaxation_gain_bound']:.6f} | {c['leaves'] if tree else 'root'} | "
                         f"{'—' if tree else format(c['best_reduced_bound'], '.6f')} | {gain:.6f} | "
                         f"{efficacy_bound:.4f} | {c['nodes']} | {c['check_seconds']:.1f} | {confirmed} |")
    return lines + [""]


def row_cells(result, published, published_time):
    status = "**optimal**" if result["status"] == "optimal" else "bound"
    bound = f"{result['upper_bound']:.2f}"
    seconds = result["elapsed_ms"] / 1000.0
    pub = ("proven" if published == "yes" else "open") + (f" ({float(published_time):.2f} s)" if published_time else "")
    return f"{result['efficacy']} | {status} | {bound} | {seconds:.2f} | {pub}"


def below_published_note(ident, variant, exact, published):
    """A proven optimum under a published best value: says whether the published value is the
    optimum rounded twice (to three decimals, then two), as some tables of the field round."""
    three = Decimal(exact).quantize(Decimal("0.001"), rounding=ROUND_HALF_UP)
    twice = str(three.quantize(Decimal("0.01"), rounding=ROUND_HALF_UP))
    why = (f"the published value is {exact:.4f} rounded twice ({three}, then {twice})"
           if twice == published else "no grouping reaches the published value on this matrix file")
    return f"- {ident} ({variant.lower()}): proven optimum {exact:.4f} %, published {published} %: {why}."


def main():
    args = parse_args()
    with open(os.path.join(args.instances, "published_proof_times.tsv"), encoding="utf-8") as f:
        rows = list(csv.DictReader(f, delimiter="\t"))
    only = set(filter(None, args.only.split(",")))
    if only:
        rows = [r for r in rows if r["id"] in only]
    if args.constrained_only:
        optima = {}
        for r in rows:
            command = [args.cli, "optimize", os.path.join(args.instances, "standard", r["file"]), "--json",
                       "--threads", "1", "--time-limit", "2"]
            optima[r["id"]] = json.loads(subprocess.run(command, capture_output=True, text=True, check=True).stdout)
        print("\n".join(constrained_section(args, rows, optima) + moves_section(args)), flush=True)
        return
    if args.confirm_only or args.certify_only:
        optima = {}
        for r in rows:
            for residual, pub_col in ((False, "proven"), (True, "proven_residual")):
                if r[pub_col] != "yes":
                    optima[(r["id"], residual)] = prove(args, os.path.join(args.instances, "standard", r["file"]),
                                                        residual)
        section = certify_section if args.certify_only else confirm_section
        print("\n".join(section(args, rows, optima)))
        return
    lines = [
        MARKER,
        "",
        "## Proofs of optimality",
        "",
        f"Generated by `tools/prove_report.py` on {datetime.date.today().isoformat()}, {cpu_name()}: "
        f"`cellform-cli prove MATRIX --threads 1 --time-limit {args.time_limit}` (and `--residual`), each "
        "proof starting from the optimiser's best after its short run. **optimal**: the efficacy is proven "
        "the highest of any grouping; bound: the time limit ended the proof, and no grouping exceeds the "
        "certified upper bound. Published: the status and proof time of Bychkov & Batsyn (2018, Computers & "
        "Operations Research 91:112-120; a commercial MILP solver on a 3.4 GHz Xeon).",
        "",
    ]
    summary = []
    notes = []
    optima = {}
    for variant, residual, best_col, pub_col, time_col in (
        ("No residual cells", False, "best_efficacy_pct", "proven", "published_proof_time_s"),
        ("Residual cells allowed", True, "best_efficacy_pct_residual", "proven_residual",
         "published_proof_time_s_residual"),
    ):
        table = [
            f"### {variant}",
            "",
            "| Id | Matrix | Best known | Efficacy | Proof | Upper bound | Time (s) | Published |",
            "|---|---|---:|---:|:---:|---:|---:|---|",
        ]
        proven = 0
        gaps = []
        for r in rows:
            path = os.path.join(args.instances, "standard", r["file"])
            result = prove(args, path, residual)
            optima[r["id"] if not residual else (r["id"], True)] = result
            if not residual:
                optima[(r["id"], False)] = result
            print(f"{r['id']} {'residual' if residual else 'plain'}: {result['status']} "
                  f"{result['efficacy']} <= {result['upper_bound']:.4f} in {result['elapsed_ms'] / 1000:.2f} s",
                  file=sys.stderr, flush=True)
            if result["status"] == "optimal":
                proven += 1
                if float(result["efficacy"]) < float(r[best_col]):
                    notes.append(below_published_note(r["id"], variant, result["efficacy_exact"], r[best_col]))
            else:
                gaps.append(result["upper_bound"] - float(r[best_col]))
            name = r["file"].removesuffix(".txt")
            table.append(f"| {r['id']} | {name} | {r[best_col]} | "
                         f"{row_cells(result, r[pub_col], r[time_col])} |")
        mean_gap = f"{sum(gaps) / len(gaps):.2f}" if gaps else "—"
        summary.append(f"- {variant}: **{proven} of {len(rows)}** proven optimal within {args.time_limit} s; "
                       f"mean gap of the certified bound over the best known value on the others: {mean_gap} "
                       "points.")
        lines += table + [""]
    if notes:
        lines += ["Proven optima below the published best value:", ""] + notes + [""]
    lines[6:6] = summary + [""]
    write_report(args, lines)
    print("\n".join(summary), file=sys.stderr)
    if args.skip_constrained:
        return
    lines += constrained_section(args, rows, optima)
    write_report(args, lines)
    lines += moves_section(args)
    write_report(args, lines)
    if float(args.confirm_limit) > 0:
        lines += confirm_section(args, rows, optima)
        write_report(args, lines)
    if float(args.certify_limit) > 0:
        lines += certify_section(args, rows, optima)
        write_report(args, lines)


if __name__ == "__main__":
    main()
