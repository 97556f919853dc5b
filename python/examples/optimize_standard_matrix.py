"""Optimise a standard benchmark matrix with cellform and look at the result.

Written as notebook cells (# %%): run it as a script, or open it in an editor that runs cells.

    PYTHONPATH=build/python python3 python/examples/optimize_standard_matrix.py
"""
# %% Settings
import argparse
import pathlib

import numpy as np

import cellform

STANDARD = pathlib.Path(__file__).resolve().parents[2] / "data" / "instances" / "standard"

parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
parser.add_argument("--matrix", type=pathlib.Path,
                    default=STANDARD / "40x100_Chandrasekharan_Rajagopalan(1987).txt")
parser.add_argument("--time-limit", type=float, default=None, help="seconds (default 1)")
parser.add_argument("--max-iterations", type=int, default=None)
parser.add_argument("--seed", type=int, default=1)
parser.add_argument("--picture", type=pathlib.Path, default=pathlib.Path("block_picture.svg"))
args = parser.parse_args()

# %% Load the matrix: one row per part, one column per machine
matrix = cellform.read_matrix(args.matrix)
parts, machines = matrix.shape
print(f"{args.matrix.name}: {machines} machines x {parts} parts, {int(matrix.sum())} ones "
      f"({matrix.mean():.1%} dense)")

# %% Optimise
best = cellform.optimize(matrix, time_limit=args.time_limit, max_iterations=args.max_iterations, seed=args.seed)
assert best.time_to_best is not None and best.elapsed is not None  # set by optimize
print(f"Efficacy {best.efficacy_text}% with {len(best.cells)} cells, best found after "
      f"{best.time_to_best * 1000:.1f} ms of {best.elapsed * 1000:.1f} ms ({best.iterations} iterations)")

# %% The figures of the solution
figures = cellform.evaluate(matrix, best)
for key in ("efficacy", "grouping_efficiency", "group_capability_index", "ones_inside", "exceptional", "voids"):
    value = getattr(figures, key)
    print(f"  {key:24}{value:.2f}" if isinstance(value, float) else f"  {key:24}{value}")

# %% Cells and families; the block-diagonal matrix by reordering rows and columns
for k, (cell, family) in enumerate(zip(best.cells, best.families), start=1):
    print(f"  cell {k}: machines {cell}  parts {family}")
columns = [m - 1 for cell in best.cells for m in cell]
rows = [p - 1 for family in best.families for p in family]
blocks = matrix[np.ix_(rows, columns)]
assert blocks.sum() == matrix.sum()

# %% A layout a shop can build: at most 6 machines in any cell, and machines 1 and 7 in one cell
limited = cellform.optimize(matrix, time_limit=args.time_limit, max_iterations=args.max_iterations, seed=args.seed,
                            max_machines=6, together="M1,M7")
assert limited.constraints is not None  # what the run kept
print(f"Under {limited.constraints['max_machines']} machines per cell with M1 and M7 together: "
      f"efficacy {limited.efficacy_text}% with {len(limited.cells)} cells")

# %% Save the picture (in a notebook, `best` alone shows it)
cellform.picture(matrix, best, args.picture)
print(f"Picture saved to {args.picture}")
