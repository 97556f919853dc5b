"""The textbook methods and the machine lines in Python: the same dicts as cellform-cli cluster and
layout with --json."""
import os
import pathlib

import pytest

import cellform
from conftest import REPO, SAMPLE, cli_json

ROUTINGS = pathlib.Path(os.environ.get("CELLFORM_ROUTINGS_DIR", REPO / "data" / "routings"))
EXAMPLE = ROUTINGS / "worked_example.csv"
EXAMPLE_SOLUTION = ROUTINGS / "worked_example_solution.txt"


def without_time(report):
    return {k: v for k, v in report.items() if k != "elapsed_ms"}


@pytest.mark.parametrize("method", ["roc", "dca", "bea", "slc", "alc", "clc"])
def test_cluster_equals_the_command_line(method):
    mine = cellform.cluster(cellform.read_matrix(SAMPLE), method=method)
    assert without_time(mine) == without_time(cli_json("cluster", SAMPLE, "--method", method))
    assert mine["efficacy"] == "76.47"
    solution = (mine["cells"], mine["families"])
    assert cellform.efficacy(cellform.read_matrix(SAMPLE), solution) == pytest.approx(mine["efficacy_exact"])


def test_cluster_options_and_refusals():
    matrix = cellform.read_matrix(SAMPLE)
    assert len(cellform.cluster(matrix, method="slc", threshold=0.6)["cells"]) == 3
    assert len(cellform.cluster(matrix, method="bea", cells=3)["cells"]) == 3
    with pytest.raises(ValueError, match="method 'king': not one of"):
        cellform.cluster(matrix, method="king")
    with pytest.raises(ValueError, match="threshold applies to the linkage methods"):
        cellform.cluster(matrix, method="roc", threshold=0.5)
    with pytest.raises(TypeError):
        cellform.cluster(matrix, method="roc", cells="2")


def test_machine_lines_equal_the_command_line():
    r = cellform.read_routing(EXAMPLE)
    lines = cellform.machine_lines(r, cellform.read_solution(EXAMPLE_SOLUTION))
    assert lines == cli_json("layout", EXAMPLE, EXAMPLE_SOLUTION)
    assert [line["order"] for line in lines["lines"]] == [[1, 2, 3], [5, 4, 6], [7, 8]]
    assert all(line["backward"] <= line["hollier"]["backward"] for line in lines["lines"])


def test_evaluate_gives_utilisation_and_bond_energy():
    report = cellform.evaluate(cellform.read_matrix(SAMPLE), cellform.read_solution(REPO / "data" /
                                                                                    "sample_5x7_solution.txt"))
    assert report["machine_utilisation"] == pytest.approx(100 * 13 / 17)
    assert report["bond_energy"] > 0
