"""Shared fixtures: the repository's data folders, cellform-cli and its JSON output."""
import csv
import json
import os
import pathlib
import subprocess

import pytest

REPO = pathlib.Path(__file__).resolve().parents[2]
INSTANCES = pathlib.Path(os.environ.get("CELLFORM_INSTANCES_DIR", REPO / "data" / "instances"))
STANDARD = INSTANCES / "standard"
CLI = pathlib.Path(os.environ.get("CELLFORM_CLI", REPO / "build" / "cellform-cli"))
SAMPLE = REPO / "data" / "sample_5x7.txt"
SAMPLE_SOLUTION = REPO / "data" / "sample_5x7_solution.txt"
SAMPLE_GRID = REPO / "data" / "sample_6x8_grid.txt"


def standard(prefix):
    """The standard matrix file whose name starts with prefix, such as '5x7_King'."""
    (path,) = [p for p in STANDARD.iterdir() if p.name.startswith(prefix) and p.suffix == ".txt"]
    return path


def best_known(path, column="best_efficacy_pct"):
    """The best known efficacy text of a standard matrix (by default of the plain problem)."""
    with open(INSTANCES / "best_known.tsv", newline="") as table:
        for row in csv.DictReader(table, delimiter="\t"):
            if row["file"] == path.name:
                return row[column]
    raise KeyError(path.name)


def mycielski_apart(k):
    """The apart pairs of the Mycielski graph M_k on machines 1..n ("M1,M2", ...): no three machines
    are pairwise apart, yet k - 1 cells cannot keep them apart, and a search takes very long to find
    that out (M_6: 47 machines, 236 pairs)."""
    pairs, n = [(1, 2)], 2
    for _ in range(3, k + 1):
        pairs = (pairs + [(a + n, b) for a, b in pairs] + [(a, b + n) for a, b in pairs]
                 + [(v + n, 2 * n + 1) for v in range(1, n + 1)])
        n = 2 * n + 1
    return [f"M{a},M{b}" for a, b in pairs]


def run_cli(*args, check=True):
    """Runs cellform-cli; returns (exit status, stdout, stderr)."""
    done = subprocess.run([str(CLI), *map(str, args)], capture_output=True, text=True, timeout=120)
    if check and done.returncode != 0:
        raise AssertionError(f"cellform-cli {args} exited {done.returncode}: {done.stderr}")
    return done.returncode, done.stdout, done.stderr


def cli_json(*args):
    """The JSON object that cellform-cli prints with --json (after a completed run or a stopped one)."""
    status, stdout, stderr = run_cli(*args, "--json", check=False)
    assert status in (0, 1), stderr
    return json.loads(stdout)


def cli_problem(*args):
    """The message cellform-cli prints for refused input, without its 'cellform-cli: ' prefix."""
    status, _, stderr = run_cli(*args, check=False)
    assert status == 2, stderr
    line = stderr.strip().splitlines()[-1]
    assert line.startswith("cellform-cli: ")
    return line[len("cellform-cli: "):]


@pytest.fixture(scope="session")
def sample():
    import cellform

    return cellform.read_matrix(SAMPLE)
