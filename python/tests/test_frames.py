"""DataFrames in and out: routing sheets and named 0/1 matrices from pandas, results as DataFrames."""
import pandas as pd
import pytest

import cellform
from conftest import SAMPLE, SAMPLE_SOLUTION
from test_routing import EXAMPLE, EXAMPLE_SOLUTION


def example_frames():
    """The worked example's sheet as two DataFrames: the parts' routes and the machine sheet."""
    return pd.read_csv(EXAMPLE, nrows=20), pd.read_csv(EXAMPLE, skiprows=22)


def test_a_routing_from_dataframes_is_the_routing_of_the_file():
    routes, machines = example_frames()
    from_frames = cellform.read_routing(routes, machine_sheet=machines)
    from_file = cellform.read_routing(EXAMPLE)
    assert from_frames == from_file
    design = cellform.read_solution(EXAMPLE_SOLUTION)
    assert cellform.evaluate(from_frames, design) == cellform.evaluate(from_file, design)
    arguments = {"max_iterations": 100, "threads": 1, "max_machines": 3}
    assert cellform.optimize(from_frames, **arguments) == cellform.optimize(from_file, **arguments)


def test_operation_rows_with_missing_volumes_read_as_the_csv_reader_reads_them():
    rows = pd.DataFrame({"part": ["A", "A", "B"], "machine": ["M1", "M2", "M2"], "volume": [5, None, None]})
    routing = cellform.read_routing(rows)
    assert (routing.part_names, routing.machine_names, routing.volumes) == (["A", "B"], ["M1", "M2"], [5.0, 1.0])


def change(frame, row, column, value):
    frame = frame.copy()
    frame.loc[row, column] = value
    return frame


@pytest.mark.parametrize("make, message", [
    pytest.param(lambda r, m: (change(r, 3, "volume", -5), None),
                 "routing frame row 3: column 2 (volume): volume '-5' is negative", id="negative_volume"),
    pytest.param(lambda r, m: (change(r, 5, "part", "S-100"), None),
                 "routing frame row 5: column 1 (part): part 'S-100' is listed twice", id="part_twice"),
    pytest.param(lambda r, m: (r.rename(columns={"route": "steps"}), None),
                 "routing frame columns: the header has neither a 'machine' nor a 'route' column", id="no_route"),
    pytest.param(lambda r, m: (r, change(m, 2, "cost", None)),
                 "machine sheet row 2: column 2 (cost): the cost of machine 'Grinder' is empty", id="cost_missing"),
    pytest.param(lambda r, m: (r.set_index("part", drop=False).pipe(change, "S-103", "route", "Saw >> Drill"),
                               None), "routing frame row 'S-103': ", id="row_named_by_its_label"),
])
def test_a_fault_names_the_row_of_the_frame(make, message):
    routes, machines = make(*example_frames())
    with pytest.raises(ValueError) as refused:
        cellform.read_routing(routes, machine_sheet=machines)
    assert str(refused.value).startswith(message)


def test_a_named_matrix_frame_names_the_results():
    r = cellform.read_routing(EXAMPLE)
    frame = pd.DataFrame(r.matrix, index=r.part_names, columns=r.machine_names)
    best = cellform.optimize(frame, max_iterations=50, threads=1)
    assert best == cellform.optimize(r, max_iterations=50, threads=1)
    machines, parts = best.to_frame(), best.to_frame("parts")
    assert list(machines.index) == r.machine_names and list(machines.columns) == ["machine", "cell"]
    assert list(parts.index) == r.part_names and list(parts.columns) == ["part", "family"]
    assert sorted(set(machines["cell"])) == list(range(1, len(best.cells) + 1))
    assert cellform.evaluate(frame, best).machine_names == r.machine_names
    with pytest.raises(ValueError, match="the machine \\(column\\) name 'Saw' is given twice"):
        cellform.efficacy(frame.rename(columns={"Lathe": "Saw"}), best)


def test_results_as_frames_have_their_shapes_and_names():
    r = cellform.read_routing(EXAMPLE)
    design = cellform.read_solution(EXAMPLE_SOLUTION)
    measures = cellform.evaluate(r, design)
    cells = measures.to_frame()
    assert cells.index.name == "cell" and len(cells) == len(design.cells)
    assert list(cells.columns) == ["machines", "parts", "internal_moves", "moves_in", "moves_out"]
    flow = measures.to_frame("flow")
    assert flow.shape == (len(design.cells),) * 2 and (flow.index.name, flow.columns.name) == ("from_cell", "to_cell")
    advice = cellform.duplication_advice(r, design, max_copies=2)
    assert list(advice.to_frame()["machine_name"]) == [c["machine_name"] for c in advice.candidates]
    sweep = cellform.sweep(cellform.read_matrix(SAMPLE), thresholds=[[0.5]], seeds=[4, 5], threads=1)
    assert list(sweep.to_frame()["seed"]) == [4, 5]
    plain = cellform.evaluate(cellform.read_matrix(SAMPLE), cellform.read_solution(SAMPLE_SOLUTION))
    assert list(plain.to_frame().columns) == ["machines", "parts"]
    with pytest.raises(ValueError, match="needs a Routing's flow"):
        plain.to_frame("flow")


def test_pandas_stays_optional():
    import subprocess
    import sys

    script = ("import sys; sys.modules['pandas'] = None\n"
              "import cellform, numpy\n"
              "best = cellform.optimize(numpy.eye(3, dtype=int), max_iterations=5, threads=1)\n"
              "try:\n    best.to_frame()\nexcept ImportError as e:\n    print(e)\n")
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=60, check=True)
    assert done.stdout.startswith("to_frame needs pandas")
