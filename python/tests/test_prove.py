"""Proofs of optimality from Python: the same answer as cellform-cli, a poor start improved, bad input."""
import os
import pathlib

import pytest

import cellform
from conftest import REPO, cli_json, standard

EXAMPLE = pathlib.Path(os.environ.get("CELLFORM_ROUTINGS_DIR", REPO / "data" / "routings")) / "worked_example.csv"


def test_proves_the_optimum_as_the_command_line_does():
    path = standard("5x7_King")
    matrix = cellform.read_matrix(path)
    proof = cellform.prove(matrix, time_limit=30)
    cli = cli_json("prove", path, "--time-limit", 30)
    assert proof.status == cli["status"] == "optimal"
    assert proof.efficacy_text == cli["efficacy"] == "82.35"
    assert proof.upper_bound == pytest.approx(proof.efficacy) and proof.gap == 0
    best = proof.solution
    old = {key: value for key, value in proof.to_dict().items() if key != "solution"}
    # The old dict's keys are the command line's, elapsed time aside.
    assert old.keys() == cli.keys() and old["cells"] == cli["cells"] and old["families"] == cli["families"]
    assert (best.cells, best.families) == (old["cells"], old["families"])
    assert cellform.efficacy(matrix, best) == pytest.approx(proof.efficacy)


def test_improves_a_poor_solution_in_the_residual_variant():
    matrix = cellform.read_matrix(standard("5x18_Seifoddini"))
    one_cell = ([list(range(1, 6))], [list(range(1, 19))])
    proof = cellform.prove(matrix, solution=one_cell, residual=True)
    assert (proof.status, proof.improved, proof.variant) == ("optimal", True, "residual")
    # 80.85 % is the proven optimum of this matrix with residual cells allowed.
    assert proof.efficacy_text == "80.85"


@pytest.mark.parametrize(
    "kwargs, error, message",
    [
        pytest.param({"time_limit": 0}, ValueError, "time_limit '0': must be above 0", id="zero_time_limit"),
        pytest.param({"time_limit": float("inf")}, ValueError, "time_limit 'inf': not a finite number",
                     id="infinite_time_limit"),
        pytest.param({"threads": 0}, ValueError, "threads '0'", id="no_threads"),
        pytest.param({"threads": True}, TypeError, "threads must be a whole number", id="threads_true"),
        pytest.param({"solution": ([[1, 2, 3, 4]], [list(range(1, 8))])}, ValueError,
                     "not a solution of this matrix: machine 5 is in no cell", id="machine_missing"),
        pytest.param({"solution": ([[1, 2, 3, 4, 5], []], [[], list(range(1, 8))])}, ValueError,
                     "prove it with residual=True", id="residual_without_flag"),
    ],
)
def test_refuses_bad_input(kwargs, error, message):
    with pytest.raises(error, match=message):
        cellform.prove(cellform.read_matrix(standard("5x7_King")), **kwargs)


def test_proves_under_the_optimisers_keywords_as_the_command_line_does():
    path = standard("5x7_King")
    matrix = cellform.read_matrix(path)
    proof = cellform.prove(matrix, cells=3, together="M1,M2", time_limit=30)
    cli = cli_json("prove", path, "--cells", 3, "--together", "M1,M2", "--time-limit", 30)
    assert proof.status == cli["status"] == "optimal"
    assert proof.efficacy_text == cli["efficacy"]
    assert proof.constraints == cli["constraints"]
    assert len(proof.solution.cells) == 3
    with pytest.raises(ValueError, match="method 'both2'"):
        cellform.prove(matrix, method="both2")
    with pytest.raises(ValueError, match="does not keep the constraints"):
        cellform.prove(matrix, solution=([list(range(1, 6))], [list(range(1, 8))]), max_machines=2)


def test_proves_the_fewest_moves_of_a_routing():
    routing = cellform.read_routing(EXAMPLE)
    proof = cellform.prove(routing, objective="moves", max_machines=3, time_limit=30)
    assert (proof.status, proof.objective, proof.upper_bound) == ("optimal", "moves", None)
    assert proof.lower_bound == pytest.approx(proof.value)
