#!/usr/bin/env python3
"""Proofs of the hardest standard matrices, printed, not written to the report: runs `cellform-cli
prove` on each chosen matrix and variant and prints one line per proof and a summary, so that a change
to the prover can be measured before and after on the same matrices.

By default the six hardest proofs (A18 plain, A27 both, A32 plain, A34 both: once open within 60 s,
now only A34 stays open there);
--only picks other ids, --variants plain, residual or both. --constraint cells or max proves under the
report's constraints instead (no residual cells): --cells K-1 or --max-machines L, K and L from the
optimiser's best in 2 s as `tools/prove_report.py --constrained-only` takes them; by default then the
proofs that stayed open under that constraint.
"""
import argparse
import csv
import json
import os
import subprocess
import sys

from prove_report import REPO, prove

OPEN = "A18:plain,A27:plain,A27:residual,A32:plain,A34:plain,A34:residual"
OPEN_UNDER = {"cells": "A18,A26,A27,A32,A34", "max": "A18,A19,A21,A22,A31,A33,A34,A35"}


def parse_args():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--instances", default=os.path.join(REPO, "data", "instances"), help="instances folder")
    p.add_argument("--cli", default=os.path.join(REPO, "build", "cellform-cli"), help="cellform-cli to run")
    p.add_argument("--time-limit", default="60", help="seconds per proof (default 60)")
    p.add_argument("--only", default="", help="comma-separated ids (A18,A34) to run in --variants")
    p.add_argument("--variants", default="both", choices=("plain", "residual", "both"))
    p.add_argument("--constraint", default="", choices=("", "cells", "max"),
                   help="--cells K-1 or --max-machines L (no residual cells)")
    return p.parse_args()


def main():
    args = parse_args()
    with open(os.path.join(args.instances, "published_proof_times.tsv"), encoding="utf-8") as f:
        files = {r["id"]: r["file"] for r in csv.DictReader(f, delimiter="\t")}
    if args.constraint:
        args.only = args.only or OPEN_UNDER[args.constraint]
        args.variants = "plain"
    if args.only:
        variants = ("plain", "residual") if args.variants == "both" else (args.variants,)
        runs = [(ident, v) for ident in args.only.split(",") if ident for v in variants]
    else:
        runs = [tuple(item.split(":")) for item in OPEN.split(",")]
    proven = 0
    total = 0.0
    for ident, variant in runs:
        if ident not in files:
            raise SystemExit(f"no standard matrix {ident}")
        path = os.path.join(args.instances, "standard", files[ident])
        extra = []
        if args.constraint:
            command = [args.cli, "optimize", path, "--json", "--threads", "1", "--time-limit", "2"]
            base = json.loads(subprocess.run(command, capture_output=True, text=True, check=True).stdout)
            k = len(base["cells"])
            limit = max(1, int(0.6 * max(len(c) for c in base["cells"])))
            extra = ["--cells", str(k - 1)] if args.constraint == "cells" else ["--max-machines", str(limit)]
            variant = " ".join(extra)
        result = prove(args, path, variant == "residual", extra)
        if result is None:
            print(f"{ident:4} {variant:8} no grouping keeps the constraint", flush=True)
            continue
        seconds = result["elapsed_ms"] / 1000.0
        total += seconds
        proven += result["status"] == "optimal"
        print(f"{ident:4} {variant:8} {result['status']:8} {result['efficacy']:>6} <= {result['upper_bound']:8.4f}"
              f"  {seconds:7.2f} s", flush=True)
    print(f"{proven} of {len(runs)} proven, {total:.1f} s in all", flush=True)


if __name__ == "__main__":
    main()
