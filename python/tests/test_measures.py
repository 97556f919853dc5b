"""Efficacy and evaluate against hand-computed values and cellform-cli evaluate."""
import numpy as np
import pytest

import cellform
from conftest import SAMPLE, SAMPLE_SOLUTION, cli_json, standard

# 3 parts x 4 machines: part 1 uses machines 1 and 2, part 2 machines 2 and 3, part 3 machines 3 and 4.
CHAIN = np.array([[1, 1, 0, 0], [0, 1, 1, 0], [0, 0, 1, 1]])


@pytest.mark.parametrize(
    "matrix, solution, expected",
    [
        # Blocks {1,2}x{1}: 2 ones; {3,4}x{2,3}: 3 ones, 1 void. 5 / (6 + 1).
        pytest.param(CHAIN, ([[1, 2], [3, 4]], [[1], [2, 3]]), 100 * 5 / 7, id="two_cells"),
        # One block over everything: 6 ones, 6 voids. 6 / 12.
        pytest.param(CHAIN, ([[1, 2, 3, 4]], [[1, 2, 3]]), 50.0, id="one_cell"),
        # Residual: parts 1, 2 with every machine (4 ones, 4 voids), part 3 in a cell without machines.
        pytest.param(CHAIN, ([[1, 2, 3, 4], []], [[1, 2], [3]]), 100 * 4 / 10, id="residual_family"),
        # The sample's solution: all 13 ones inside, 4 voids. 13 / (13 + 4).
        pytest.param(cellform.read_matrix(SAMPLE), cellform.read_solution(SAMPLE_SOLUTION), 100 * 13 / 17,
                     id="sample_5x7"),
        pytest.param(np.zeros((3, 3)), ([[1, 2, 3]], [[1, 2, 3]]), 0.0, id="no_ones"),
    ],
)
def test_efficacy_by_hand(matrix, solution, expected):
    assert cellform.efficacy(matrix, solution) == pytest.approx(expected, abs=1e-12)


def test_evaluate_is_the_command_line_report():
    matrix = cellform.read_matrix(SAMPLE)
    report = cellform.evaluate(matrix, cellform.read_solution(SAMPLE_SOLUTION))
    assert report.to_dict() == cli_json("evaluate", SAMPLE, SAMPLE_SOLUTION)
    assert report.efficacy_text == "76.47"
    assert (report.ones_inside, report.exceptional, report.voids) == (13, 0, 4)
    weighted = cellform.evaluate(matrix, cellform.read_solution(SAMPLE_SOLUTION), q=0.2)
    assert weighted.to_dict() == cli_json("evaluate", SAMPLE, SAMPLE_SOLUTION, "--q", "0.2")


def test_evaluate_lists_every_fault_of_an_invalid_solution():
    report = cellform.evaluate(CHAIN, ([[1, 2], [2]], [[1], [2]]))
    assert report.valid is False
    assert report.efficacy is None
    assert report.faults == [
        "cell 2: machine 2 is already in the cell of cell 1",
        "machine 3 is in no cell",
        "machine 4 is in no cell",
        "part 3 is in no cell",
    ]


# A solution of another matrix: at most 100 faults listed, every one counted, as cellform-cli
# evaluate --json reports it.
def test_evaluate_lists_the_first_faults_and_counts_them_all(tmp_path):
    path = standard("40x100")
    report = cellform.evaluate(cellform.read_matrix(path), cellform.read_solution(SAMPLE_SOLUTION))
    assert (report.valid, report.fault_count, len(report.faults)) == (False, 128, 100)
    assert report.to_dict() == cli_json("evaluate", path, SAMPLE_SOLUTION)
