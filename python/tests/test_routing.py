"""Routing sheets in Python: reading, the round trip through write_routing, the flow measures and a
Routing wherever a matrix goes."""
import os
import pathlib

import numpy as np
import pytest

import cellform
from conftest import REPO, cli_json

ROUTINGS = pathlib.Path(os.environ.get("CELLFORM_ROUTINGS_DIR", REPO / "data" / "routings"))
EXAMPLE = ROUTINGS / "worked_example.csv"
EXAMPLE_SOLUTION = ROUTINGS / "worked_example_solution.txt"


def test_read_routing_gives_names_volumes_sequences_and_costs():
    r = cellform.read_routing(EXAMPLE)
    assert r.machine_names == ["Saw", "Lathe", "Grinder", "Drill", "Mill", "Tap", "Press", "Welder"]
    assert len(r.part_names) == 20 and r.part_names[0] == "S-100"
    assert r.volumes[:3] == [40.0, 25.0, 10.0]
    assert r.sequences[1] == [1, 2, 2, 3]  # S-101: Saw > Lathe > Lathe > Grinder
    assert r.machine_costs[0] == 12000.0 and r.max_copies[0] == 3
    assert r.matrix.shape == (20, 8)
    assert np.array_equal(r.matrix, cellform.read_matrix(EXAMPLE))


def test_round_trip_through_write_routing(tmp_path):
    r = cellform.read_routing(EXAMPLE)
    cellform.write_routing(tmp_path / "again.csv", r)
    assert cellform.read_routing(tmp_path / "again.csv") == r


def test_write_routing_keeps_the_numbering_of_an_interleaved_sheet(tmp_path):
    # Machines are numbered by the rows' order (B, A, C), not by the order parts visit them.
    sheet = tmp_path / "interleaved.csv"
    sheet.write_text("part,machine,operation\nP1,B,20\nP2,A,10\nP1,A,10\nP2,C,20\nP3,C,10\nP3,B,20\n")
    r = cellform.read_routing(sheet)
    assert r.machine_names == ["B", "A", "C"]
    cellform.write_routing(tmp_path / "again.csv", r)
    again = cellform.read_routing(tmp_path / "again.csv")
    assert again == r
    design = cellform.Solution([[1, 2], [3]], [[1, 2], [3]])
    assert cellform.evaluate(again, design) == cellform.evaluate(r, design)


def test_flow_and_evaluate_agree_with_the_command_line():
    r = cellform.read_routing(EXAMPLE)
    solution = cellform.read_solution(EXAMPLE_SOLUTION)
    flow = cellform.flow(r, solution)
    assert flow["intercell_moves"] == 238.0
    assert flow["moves"] == 891.0
    report = cellform.evaluate(r, solution)
    assert report.to_dict() == cli_json("evaluate", str(EXAMPLE), str(EXAMPLE_SOLUTION))
    assert report.machine_names[0] == "Saw" and report.intercell_moves == 238.0


def test_a_routing_goes_wherever_a_matrix_goes():
    r = cellform.read_routing(EXAMPLE)
    best = cellform.optimize(r, max_iterations=50, threads=1)
    assert cellform.flow(r, best)["moves"] == 891.0
    assert cellform.efficacy(r, best) == pytest.approx(best.efficacy)


def test_bad_sheet_names_file_line_and_column(tmp_path):
    bad = tmp_path / "bad.csv"
    bad.write_text("part,volume,route\nP1,-2,A>B\n")
    with pytest.raises(ValueError, match=r"bad.csv:2: column 2 \(volume\): volume '-2' is negative"):
        cellform.read_routing(bad)
    with pytest.raises(FileNotFoundError):
        cellform.read_routing(tmp_path / "missing.csv")


def test_solution_files_and_pictures_by_name(tmp_path):
    r = cellform.read_routing(EXAMPLE)
    solution = cellform.read_solution(EXAMPLE_SOLUTION)
    cellform.write_solution(tmp_path / "named.txt", solution, routing=r)
    text = (tmp_path / "named.txt").read_text()
    assert '"Saw" "Lathe" "Grinder" - "S-100"' in text
    assert cellform.read_solution(tmp_path / "named.txt", routing=r) == solution
    with pytest.raises(ValueError, match="given by name, but the matrix has no machine names"):
        cellform.read_solution(tmp_path / "named.txt")
    cellform.picture(r, solution, tmp_path / "block.svg")
    assert ">Welder</text>" in (tmp_path / "block.svg").read_text()
    cellform.flow_picture(r, solution, tmp_path / "flow.svg")
    assert "Intercell moves 238 of 891" in (tmp_path / "flow.svg").read_text()


def test_solve_on_a_routing_names_machines_and_parts_as_the_command_line():
    r = cellform.read_routing(EXAMPLE)
    result = cellform.solve(r, 0.5, seed=1)
    keys = list(result)
    at = keys.index("best_cells")
    assert keys[at + 1:at + 3] == ["machine_names", "part_names"]
    assert result["machine_names"] == r.machine_names and result["part_names"] == r.part_names
    assert "machine_names" not in cellform.solve(r.matrix, 0.5, seed=1)
