"""Matrix and solution files through the module: round trips, formats and refusals."""
import numpy as np
import pytest

import cellform
from conftest import SAMPLE, SAMPLE_GRID, SAMPLE_SOLUTION, cli_problem, standard


def test_matrix_has_parts_as_rows_and_machines_as_columns(sample):
    assert sample.shape == (7, 5)
    assert sample.dtype == np.uint8
    # Machine 1 makes parts 1, 3 and 6.
    assert list(np.flatnonzero(sample[:, 0]) + 1) == [1, 3, 6]
    assert sample.sum() == 13


def test_grid_file_reads_one_row_per_part():
    grid = cellform.read_matrix(SAMPLE_GRID)
    assert grid.shape == (8, 6)
    assert list(grid[0]) == [1, 1, 0, 0, 0, 0]
    assert list(grid[-1]) == [1, 0, 0, 0, 0, 1]


@pytest.mark.parametrize("name", ["5x7_King", "10x10_Mosier", "40x100_Chandrasekharan"])
def test_matrix_round_trip(tmp_path, name):
    matrix = cellform.read_matrix(standard(name))
    path = tmp_path / "copy.txt"
    cellform.write_matrix(path, matrix, comment="a copy\nover two lines")
    assert np.array_equal(cellform.read_matrix(path, format="list"), matrix)
    assert path.read_text().startswith("# a copy over two lines\n")


def test_matrix_from_other_number_types_round_trips(tmp_path):
    matrix = cellform.read_matrix(SAMPLE)
    for same in (matrix.astype(bool), matrix.astype(np.float32), matrix.T.copy().T, matrix.tolist()):
        cellform.write_matrix(tmp_path / "m.txt", same)
        assert np.array_equal(cellform.read_matrix(tmp_path / "m.txt"), matrix)


@pytest.mark.parametrize(
    "cells, families",
    [
        pytest.param([[1, 3, 5], [2, 4]], [[1, 3, 6], [2, 4, 5, 7]], id="two_cells"),
        pytest.param([[1, 2, 3, 4, 5], []], [[1, 2, 3], [4, 5, 6, 7]], id="residual_family"),
        pytest.param([[5, 4, 3, 2, 1]], [[7, 6, 5, 4, 3, 2, 1]], id="one_cell_any_order"),
    ],
)
def test_solution_round_trip(tmp_path, cells, families):
    path = tmp_path / "solution.txt"
    cellform.write_solution(path, cellform.Solution(cells, families), comment="round trip")
    back = cellform.read_solution(path)
    assert back == cellform.Solution(cells, families)
    assert (back.cells, back.families) == (cells, families)
    assert back.efficacy is None


def test_solution_file_of_the_sample():
    solution = cellform.read_solution(SAMPLE_SOLUTION)
    assert solution.cells == [[1, 3, 5], [2, 4]]
    assert solution.families == [[1, 3, 6], [2, 4, 5, 7]]


def test_missing_file_raises_file_not_found(tmp_path):
    with pytest.raises(FileNotFoundError):
        cellform.read_matrix(tmp_path / "none.txt")
    with pytest.raises(FileNotFoundError):
        cellform.read_solution(tmp_path / "none.txt")


@pytest.mark.parametrize(
    "text",
    [
        pytest.param("3 2\n1 1\n4 2\n", id="machine_out_of_range"),
        pytest.param("1 0 1\n0 2 1\n", id="entry_not_binary"),
        pytest.param("1 0 1\n", id="one_part"),
        pytest.param("1 0 1\n1 1\n", id="short_row"),
        pytest.param("# nothing\n", id="comments_only"),
    ],
)
def test_malformed_matrix_file_gives_the_command_line_message(tmp_path, text):
    path = tmp_path / "bad.txt"
    path.write_text(text)
    with pytest.raises(ValueError) as refused:
        cellform.read_matrix(path)
    assert str(refused.value) == cli_problem("optimize", path, "--max-iterations", 1)


def test_malformed_solution_file_gives_the_command_line_message(tmp_path):
    path = tmp_path / "bad.txt"
    path.write_text("1 2 - 3\n4 x - 5\n")
    with pytest.raises(ValueError) as refused:
        cellform.read_solution(path)
    assert str(refused.value) == cli_problem("evaluate", SAMPLE, path)
    assert str(refused.value).startswith(f"{path}:2: ")


def test_unwritable_path_raises_os_error(tmp_path, sample):
    with pytest.raises(OSError):
        cellform.write_matrix(tmp_path / "no_folder" / "m.txt", sample)
    with pytest.raises(OSError):
        cellform.write_solution(tmp_path / "no_folder" / "s.txt", ([[1, 2, 3, 4, 5]], [[1, 2, 3, 4, 5, 6, 7]]))


# A save through a symbolic link writes the file the link names, also one not made yet, as
# cellform-cli's --output does; the link stays.
@pytest.mark.parametrize("write", ["solution", "matrix", "picture"])
def test_saves_follow_links_to_files_not_made_yet(sample, tmp_path, write):
    (tmp_path / "real").mkdir()
    link = tmp_path / "link.svg"
    link.symlink_to("real/target.svg")
    solution = cellform.read_solution(SAMPLE_SOLUTION)
    {"solution": lambda: cellform.write_solution(link, solution),
     "matrix": lambda: cellform.write_matrix(link, sample),
     "picture": lambda: cellform.picture(sample, solution, link)}[write]()
    assert link.is_symlink()
    assert (tmp_path / "real" / "target.svg").stat().st_size > 0
