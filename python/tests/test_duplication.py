"""Duplication advice in Python: the same advice as cellform-cli duplicate --json."""
import _thread
import os
import pathlib
import signal
import threading
import time

import pytest

import cellform
from conftest import REPO, cli_json, run_cli

ROUTINGS = pathlib.Path(os.environ.get("CELLFORM_ROUTINGS_DIR", REPO / "data" / "routings"))
EXAMPLE = ROUTINGS / "worked_example.csv"
EXAMPLE_SOLUTION = ROUTINGS / "worked_example_solution.txt"


def test_advice_equals_the_command_line():
    r = cellform.read_routing(EXAMPLE)
    advice = cellform.duplication_advice(r, cellform.read_solution(EXAMPLE_SOLUTION), budget=20000, max_copies=2)
    assert advice.to_dict() == cli_json("duplicate", EXAMPLE, EXAMPLE_SOLUTION, "--budget", "20000", "--max-copies", "2",
                              "--json")
    assert advice.cost <= 20000 and len(advice.chosen) <= 2
    assert advice.moves_after <= advice.moves_before == 238.0


def test_target_utilisation_as_the_command_line():
    """A copy's machines planned at the target utilisation given, as duplicate --target-utilisation
    plans them; a target the command line refuses raises ValueError naming it."""
    times = ROUTINGS / "worked_example_times.csv"
    r = cellform.read_routing(times)
    solution = cellform.read_solution(EXAMPLE_SOLUTION)
    tight = cellform.duplication_advice(r, solution, target_utilisation=0.1)
    assert tight.target_utilisation == 0.1
    assert tight.to_dict() == cli_json("duplicate", times, EXAMPLE_SOLUTION, "--target-utilisation", "0.1", "--json")
    assert cellform.duplication_advice(r, solution).to_dict() == cli_json("duplicate", times, EXAMPLE_SOLUTION,
                                                                          "--json")
    for bad in (0, 1.5, float("nan")):
        with pytest.raises(ValueError, match="target_utilisation"):
            cellform.duplication_advice(r, solution, target_utilisation=bad)
    with pytest.raises(TypeError):
        cellform.duplication_advice(r, solution, target_utilisation="0.5")


def test_a_design_with_copies_reads_back_with_its_routing(tmp_path):
    """The design duplicate writes, copies named 'Saw (2)', reads back with read_design as the command
    line reads it: advice on it keeps the copy caps, and it writes and reads again unchanged."""
    copies = tmp_path / "copies.txt"
    run_cli("duplicate", EXAMPLE, EXAMPLE_SOLUTION, "--max-copies", "2", "--output", copies)
    r = cellform.read_routing(EXAMPLE)
    with pytest.raises(ValueError, match=r"is a copy of machine '.*'; read_design"):
        cellform.read_solution(copies, routing=r)
    with_copies, design = cellform.read_design(copies, r)
    added = with_copies.machine_names[len(r.machine_names):]
    assert sorted(added) == ["Saw (2)", "Saw (3)"]
    assert with_copies.machine_names[:len(r.machine_names)] == r.machine_names
    assert cellform.evaluate(with_copies, design).to_dict() == cli_json("evaluate", EXAMPLE, copies)
    again = cellform.duplication_advice(with_copies, design)
    assert again.to_dict() == cli_json("duplicate", EXAMPLE, copies)
    cellform.write_solution(tmp_path / "again.txt", design, routing=with_copies)
    reread_routing, reread = cellform.read_design(tmp_path / "again.txt", r)
    assert reread == design and reread_routing.machine_names == with_copies.machine_names
    with pytest.raises(TypeError):
        cellform.read_design(copies, None)


def test_moves_objective_takes_a_routing():
    r = cellform.read_routing(EXAMPLE)
    best = cellform.optimize(r, objective="moves", max_machines=3, max_iterations=100, threads=1)
    assert best.objective == "moves" and best.intercell_moves <= 238.0
    with pytest.raises(ValueError, match="objective moves needs a size limit or a cell count"):
        cellform.optimize(r, objective="moves", max_iterations=10)
    with pytest.raises(ValueError, match="max_machines=8 lets one cell hold the whole shop"):
        cellform.optimize(r, objective="moves", max_machines=8, max_iterations=10)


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


def slow_exact_shop(tmp_path):
    """A shop whose 24 candidate copies each take over thousands of operations: weighing every set of
    them exactly takes minutes."""
    rows = ["part,volume,route"]
    for i in range(240):
        machine = f"B{i % 24 + 1}"
        rows.append(f"P{i + 1},1," + ">".join(["X", machine] * 200 + ["X"]))
    rows.append("Q,1,Y>B1")
    sheet = tmp_path / "slow.csv"
    sheet.write_text("\n".join(rows) + "\n")
    r = cellform.read_routing(sheet)
    number = {name: k + 1 for k, name in enumerate(r.machine_names)}
    cells = [[number["X"]], [number["Y"]] + [number[f"B{k}"] for k in range(1, 25)]]
    families = [list(range(1, 241)), [241]]
    return r, cellform.Solution(cells, families)


def test_time_limit_gives_the_best_set_so_far(tmp_path):
    r, design = slow_exact_shop(tmp_path)
    advice = cellform.duplication_advice(r, design, max_copies=3, time_limit=0.2)
    assert advice.status == "time_limit" and advice.time_limit == 0.2
    assert advice.set_choice == "exact" and len(advice.candidates) == 24
    assert len(advice.chosen) <= 3 and advice.moves_after < advice.moves_before
    with pytest.raises(ValueError, match="time_limit"):
        cellform.duplication_advice(r, design, time_limit=-1)


def test_other_threads_run_while_the_advice_is_computed(tmp_path):
    r, design = slow_exact_shop(tmp_path)
    worker = threading.Thread(target=cellform.duplication_advice, args=(r, design), kwargs={"time_limit": 1})
    worker.start()
    turns = 0
    while worker.is_alive():
        turns += 1
        time.sleep(0.01)
    worker.join()
    assert turns > 1


@pytest.mark.parametrize("interrupt", [lambda: _thread.interrupt_main(), lambda: os.kill(os.getpid(), signal.SIGINT)],
                         ids=["interrupt_main", "sigint"])
def test_ctrl_c_stops_the_advice(tmp_path, interrupt):
    r, design = slow_exact_shop(tmp_path)
    timer = threading.Timer(0.3, interrupt)
    started = time.monotonic()
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            cellform.duplication_advice(r, design, time_limit=600)
    finally:
        timer.cancel()
    # Stopped by the interrupt, far before the time limit; the module stays usable.
    assert time.monotonic() - started < 60
    assert cellform.duplication_advice(r, design, max_copies=0).chosen == []
