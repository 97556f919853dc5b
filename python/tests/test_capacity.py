"""Operation times and machine capacity in Python: the routing's times and hours, the capacity of a
design as cellform-cli gives it, the cost objective and the purchase limit, and the design exported
to a spreadsheet."""
import pytest

import cellform
from conftest import cli_json
from test_routing import EXAMPLE_SOLUTION, ROUTINGS

TIMED = ROUTINGS / "worked_example_times.csv"


def test_read_routing_gives_times_hours_and_machines_owned():
    r = cellform.read_routing(TIMED)
    assert r.times[0] == [0.5, 1.5, 1.0]  # S-100: Saw > Lathe > Grinder
    assert r.setups[0] == [2.0, 2.0, 2.0]
    assert r.machine_hours[5] == 80.0 and r.machines_owned[:3] == [2, 2, 1]
    assert r.max_copies[0] == 3
    plain = cellform.read_routing(ROUTINGS / "worked_example.csv")
    assert plain.times is None and plain.machine_hours is None and plain.machines_owned is None


def test_capacity_is_the_command_lines():
    r = cellform.read_routing(TIMED)
    design = cellform.read_solution(EXAMPLE_SOLUTION)
    report = cellform.capacity(r, design)
    assert (report.machines_needed_total, report.machines_to_buy, report.machines_freed) == (15, 3, 1)
    assert report.purchase_cost == 185000.0
    assert report.rows[0] == {"cell": 1, "machine": 1, "machine_name": "Saw", "load": 138.5,
                              "machines_needed": 2, "utilisation": 138.5 / 320}
    measures = cellform.evaluate(r, design)
    cli = cli_json("evaluate", str(TIMED), str(EXAMPLE_SOLUTION))
    assert measures.to_dict() == cli
    assert [{k: row[k] for k in ("cell", "machine", "load", "machines_needed", "utilisation")}
            for row in measures.capacity] == cli["capacity"]
    assert measures.purchase_cost == cli["purchase_cost"] == report.purchase_cost
    # A lower target needs more machines.
    assert cellform.capacity(r, design, target_utilisation=0.5).machines_needed_total > 15
    pandas = pytest.importorskip("pandas")
    frame = report.to_frame()
    assert isinstance(frame, pandas.DataFrame) and list(frame["machine_name"][:2]) == ["Saw", "Lathe"]
    assert len(measures.to_frame("capacity")) == 8


def test_capacity_refuses_what_it_cannot_measure():
    with pytest.raises(ValueError, match="operation times"):
        cellform.capacity(cellform.read_routing(ROUTINGS / "worked_example.csv"),
                          cellform.read_solution(EXAMPLE_SOLUTION))
    with pytest.raises(ValueError, match="target_utilisation"):
        cellform.capacity(cellform.read_routing(TIMED), cellform.read_solution(EXAMPLE_SOLUTION),
                          target_utilisation=1.5)


def test_cost_objective_and_purchase_limit():
    r = cellform.read_routing(TIMED)
    best = cellform.optimize(r, max_iterations=30, threads=1, objective="cost", move_cost=5, cells=3)
    assert best.objective == "cost" and best.intercell_moves is not None
    assert cellform.optimize(r, max_iterations=30, threads=1, objective="cost", cells=3,
                             max_purchase_cost=185000).objective == "cost"
    with pytest.raises(ValueError, match="185000 to buy, above the most purchase cost of 100000"):
        cellform.optimize(r, max_iterations=30, threads=1, max_purchase_cost=100000)


def test_export_reads_back(tmp_path):
    openpyxl = pytest.importorskip("openpyxl")
    r = cellform.read_routing(TIMED)
    design = cellform.read_solution(EXAMPLE_SOLUTION)
    cellform.export(r, design, tmp_path / "design.xlsx")
    book = openpyxl.load_workbook(tmp_path / "design.xlsx")
    assert book.sheetnames == ["machines", "parts", "block matrix", "flow", "capacity", "summary"]
    assert book["capacity"]["D2"].value == 138.5
    cellform.export(r, design, tmp_path / "design.csv")
    assert (tmp_path / "design.csv").read_text().startswith("table,row,column,value\n")
    with pytest.raises(ValueError, match=r"\.xlsx or \.csv"):
        cellform.export(r, design, tmp_path / "design.ods")
