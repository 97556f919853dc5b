"""Duplication advice in Python: the same dict as cellform-cli duplicate --json."""
import os
import pathlib

import pytest

import cellform
from conftest import REPO, cli_json

ROUTINGS = pathlib.Path(os.environ.get("CELLFORM_ROUTINGS_DIR", REPO / "data" / "routings"))
EXAMPLE = ROUTINGS / "worked_example.csv"
EXAMPLE_SOLUTION = ROUTINGS / "worked_example_solution.txt"


def test_advice_equals_the_command_line():
    r = cellform.read_routing(EXAMPLE)
    advice = cellform.duplication_advice(r, cellform.read_solution(EXAMPLE_SOLUTION), budget=20000, max_copies=2)
    assert advice == cli_json("duplicate", EXAMPLE, EXAMPLE_SOLUTION, "--budget", "20000", "--max-copies", "2",
                              "--json")
    assert advice["cost"] <= 20000 and len(advice["chosen"]) <= 2
    assert advice["moves_after"] <= advice["moves_before"] == 238.0


def test_moves_objective_takes_a_routing():
    r = cellform.read_routing(EXAMPLE)
    best = cellform.optimize(r, objective="moves", max_machines=3, max_iterations=100, threads=1)
    assert best.objective == "moves" and best.intercell_moves <= 238.0
    with pytest.raises(ValueError, match="objective moves needs a size limit or a cell count"):
        cellform.optimize(r, objective="moves", max_iterations=10)


@pytest.mark.parametrize(
    "kwargs, error",
    [
        ({"budget": -1}, ValueError),
        ({"max_copies": 1.5}, TypeError),
        ({"budget": "10"}, TypeError),
    ],
)
def test_bad_limits_are_refused(kwargs, error):
    r = cellform.read_routing(EXAMPLE)
    with pytest.raises(error):
        cellform.duplication_advice(r, cellform.read_solution(EXAMPLE_SOLUTION), **kwargs)
