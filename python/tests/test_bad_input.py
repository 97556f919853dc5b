"""Bad input raises ValueError with the message cellform-cli prints for it."""
import os
import pathlib

import numpy as np
import pytest

import cellform
from conftest import SAMPLE, cli_json, cli_problem

GOOD = np.ones((3, 4), dtype=np.int64)


def with_entry(value, dtype=None):
    matrix = GOOD.astype(dtype or type(value))
    matrix[1, 2] = value
    return matrix


@pytest.mark.parametrize(
    "matrix, message",
    [
        pytest.param(np.ones(5), "matrix: the array must have two dimensions (parts as rows, machines as "
                     "columns), not 1", id="one_dimension"),
        pytest.param(np.ones((2, 2, 2)), "matrix: the array must have two dimensions (parts as rows, machines "
                     "as columns), not 3", id="three_dimensions"),
        pytest.param(np.ones((1, 4)), "matrix: part count 1 is out of range 2..2000", id="one_part"),
        pytest.param(np.ones((4, 1)), "matrix: machine count 1 is out of range 2..2000", id="one_machine"),
        pytest.param(np.ones((0, 0)), "matrix: machine count 0 is out of range 2..2000", id="empty"),
        pytest.param(np.ones((2001, 2)), "matrix: part count 2001 is out of range 2..2000", id="too_many_parts"),
        pytest.param(np.ones((2, 2001)), "matrix: machine count 2001 is out of range 2..2000",
                     id="too_many_machines"),
        pytest.param(with_entry(2), "matrix[1, 2] (part 2, machine 3): entry '2' is not 0 or 1", id="two"),
        pytest.param(with_entry(-1), "matrix[1, 2] (part 2, machine 3): entry '-1' is not 0 or 1", id="minus_one"),
        pytest.param(with_entry(0.5), "matrix[1, 2] (part 2, machine 3): entry '0.5' is not 0 or 1", id="half"),
        pytest.param(with_entry(np.nan), "matrix[1, 2] (part 2, machine 3): entry 'nan' is not 0 or 1", id="nan"),
        pytest.param(with_entry(300, np.uint16), "matrix[1, 2] (part 2, machine 3): entry '300' is not 0 or 1",
                     id="unsigned"),
        pytest.param(np.array([["1", "0"], ["0", "1"]]), "matrix: the entries must be the numbers 0 and 1, not "
                     "values of type '<U1'", id="text"),
    ],
)
def test_bad_matrix(matrix, message):
    for call in (lambda: cellform.efficacy(matrix, ([[1]], [[1]])),
                 lambda: cellform.optimize(matrix, max_iterations=1),
                 lambda: cellform.write_matrix("unused.txt", matrix)):
        with pytest.raises(ValueError) as refused:
            call()
        assert str(refused.value) == message


@pytest.mark.parametrize(
    "grid, array",
    [
        pytest.param("1 0 1\n", np.array([[1, 0, 1]]), id="one_part"),
        pytest.param("1 0 1\n0 2 1\n", np.array([[1, 0, 1], [0, 2, 1]]), id="entry_two"),
    ],
)
def test_array_and_file_share_the_reason(tmp_path, grid, array):
    path = tmp_path / "grid.txt"
    path.write_text(grid)
    with pytest.raises(ValueError) as refused:
        cellform.efficacy(array, ([[1]], [[1]]))
    reason = str(refused.value).split(": ", 1)[1]
    assert cli_problem("optimize", path, "--max-iterations", 1).endswith(": " + reason)


@pytest.mark.parametrize(
    "cells, families, fault",
    [
        pytest.param([], [], "the solution has no cell", id="no_cells"),
        pytest.param([[1, 2, 3, 4, 5]], [[1, 2, 3], [4, 5, 6, 7]],
                     "the solution has not as many part families as machine cells", id="sides_differ"),
        pytest.param([[1, 2, 3, 4, 5], []], [[1, 2, 3, 4, 5, 6, 7], []], "cell 2: the cell has neither machines "
                     "nor parts", id="empty_cell"),
        pytest.param([[1, 2, 3, 4, 5, 6]], [[1, 2, 3, 4, 5, 6, 7]], "cell 1: machine 6 is not a machine of the "
                     "matrix (1..5)", id="machine_outside"),
        pytest.param([[1, 2, 3], [3, 4, 5]], [[1, 2, 3], [4, 5, 6, 7]], "cell 2: machine 3 is already in the "
                     "cell of cell 1", id="machine_twice"),
        pytest.param([[1, 2, 3, 4, 5]], [[1, 2, 3, 4, 5, 6]], "part 7 is in no cell", id="part_missing"),
    ],
)
def test_invalid_solution(sample, tmp_path, cells, families, fault):
    message = "not a solution of this matrix: " + fault
    for call in (lambda: cellform.efficacy(sample, (cells, families)),
                 lambda: cellform.picture(sample, (cells, families), tmp_path / "p.svg")):
        with pytest.raises(ValueError) as refused:
            call()
        assert str(refused.value) == message
    assert not (tmp_path / "p.svg").exists()


def test_invalid_solution_names_the_fault_as_evaluate_does(sample, tmp_path):
    path = tmp_path / "solution.txt"
    path.write_text("1 2 3 4 5 - 1 2 3 4 6 7\n")
    with pytest.raises(ValueError) as refused:
        cellform.efficacy(sample, cellform.read_solution(path))
    assert str(refused.value) == "not a solution of this matrix: " + cli_json("evaluate", SAMPLE, path)["faults"][0]


@pytest.mark.parametrize(
    "solution",
    [
        pytest.param(([["a"]], [[1]]), id="text"),
        pytest.param("cells", id="not_a_pair"),
        pytest.param(([[True, 2, 3, 4, 5]], [[1, 2, 3, 4, 5, 6, 7]]), id="true_as_machine_1"),
        pytest.param(([[1, 2, 3, 4, 5]], [[1.0, 2, 3, 4, 5, 6, 7]]), id="float_as_part_1"),
    ],
)
def test_solution_that_is_not_numbers_raises_type_error(sample, solution):
    with pytest.raises(TypeError):
        cellform.efficacy(sample, solution)


# A number no matrix has is refused as a solution file's is, with the same reason; the cell is named.
@pytest.mark.parametrize("number", [0, 100001, 2**31, -2**63, 10**30], ids=str)
def test_solution_numbers_out_of_range_as_in_a_solution_file(tmp_path, number):
    path = tmp_path / "solution.txt"
    path.write_text(f"1 2 3 4 - 1 2 3\n5 - 4 5 6 7 {number}\n")
    reason = cli_problem("evaluate", SAMPLE, path).split(":2: ", 1)[1]
    for call in (lambda: cellform.Solution([[1, 2, 3, 4], [5]], [[1, 2, 3], [4, 5, 6, 7, number]]),
                 lambda: cellform.evaluate(np.ones((7, 5)), ([[1, 2, 3, 4], [5]], [[1, 2, 3], [4, 5, 6, 7, number]]))):
        with pytest.raises(ValueError) as refused:
            call()
        if number >= 0:
            assert str(refused.value) == "solution: cell 2: " + reason
        else:  # a file has no minus sign to read
            assert str(refused.value).startswith("solution: cell 2: part number '-")


# Messages that quote a name that is not UTF-8 keep every other byte and say what happened.
@pytest.mark.parametrize(
    "call, error, message",
    [
        pytest.param(lambda folder: cellform.solve(np.ones((3, 4)), 0.5, seed=1, log_file=folder / "log.txt"),
                     ValueError, "': the folder does not exist", id="solve_log_file"),
        pytest.param(lambda folder: cellform.write_solution(folder / "s.txt", ([[1, 2]], [[1, 2]])),
                     OSError, ": No such file or directory", id="write_solution"),
        pytest.param(lambda folder: cellform.picture(np.ones((3, 4)), ([[1, 2, 3, 4]], [[1, 2, 3]]),
                                                     folder / "p.svg"),
                     OSError, ": No such file or directory", id="picture"),
    ],
)
def test_errors_keep_their_message_for_names_that_are_not_utf8(tmp_path, call, error, message):
    folder = pathlib.Path(os.fsdecode(bytes(tmp_path) + b"/missing\xff"))
    with pytest.raises(error) as refused:
        call(folder)
    text = str(refused.value)
    assert "missing\\xff" in text, text
    assert text.endswith(message), text


def test_write_solution_refuses_what_fits_no_matrix(tmp_path):
    with pytest.raises(ValueError, match="not a solution of any matrix: machine 2 is in no cell"):
        cellform.write_solution(tmp_path / "s.txt", ([[1, 3]], [[1, 2]]))
    assert not (tmp_path / "s.txt").exists()


@pytest.mark.parametrize(
    "arguments, options",
    [
        pytest.param({"thresholds": ["abc"]}, ["--threshold", "abc"], id="threshold_text"),
        pytest.param({"thresholds": [0.5], "capacity": 0}, ["--threshold", "0.5", "--capacity", "0"],
                     id="capacity_zero"),
        pytest.param({"thresholds": "0.5", "tenure": "x"}, ["--threshold", "0.5", "--tenure", "x"],
                     id="tenure_text"),
    ],
)
def test_solve_refuses_settings_as_the_command_line_does(sample, tmp_path, arguments, options):
    with pytest.raises(ValueError) as refused:
        cellform.solve(sample, **arguments)
    log = tmp_path / "log.txt"
    assert str(refused.value) == cli_problem("solve", SAMPLE, *options, "--log-file", log)
