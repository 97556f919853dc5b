"""The optimiser from Python: known optima, the same results as cellform-cli, Ctrl-C."""
import _thread
import os
import signal
import threading
import time

import numpy as np
import pytest

import cellform
from conftest import best_known, cli_json, cli_problem, mycielski_apart, run_cli, standard, SAMPLE

# 60 machines and parts, each part on two neighbouring machines, and constraints that five cells
# cannot keep but that no search proves impossible before its time limit.
RING = np.eye(60, dtype=np.uint8) | np.roll(np.eye(60, dtype=np.uint8), 1, axis=1)
UNDECIDED = {"cells": 5, "apart": mycielski_apart(6)}


@pytest.mark.parametrize("name", ["5x7_King", "8x20_Chandrasekharan_Rajagopalan(1986a)", "10x10_Mosier",
                                  "16x43_King"])
def test_reaches_the_known_optimum_within_an_iteration_limit(name):
    path = standard(name)
    matrix = cellform.read_matrix(path)
    best = cellform.optimize(matrix, max_iterations=400, threads=1, seed=3)
    assert best.efficacy_text == best_known(path)
    assert best.efficacy == pytest.approx(cellform.efficacy(matrix, best), abs=1e-12)
    assert best.iterations == 400
    assert 0 <= best.time_to_best <= best.elapsed
    assert (best.seed, best.threads) == (3, 1)


@pytest.mark.parametrize(
    "name, seed, threads, iterations",
    [
        pytest.param("24x40_Chandrasekharan_Rajagopalan(1989)[Dataset-7]", 7, 1, 120, id="24x40_one_thread"),
        pytest.param("30x41_Kumar", 11, 2, 200, id="30x41_two_threads"),
        pytest.param("40x100", 1, 2, 60, id="40x100_two_threads"),
    ],
)
def test_same_result_as_the_command_line(name, seed, threads, iterations):
    path = standard(name)
    mine = cellform.optimize(cellform.read_matrix(path), seed=seed, threads=threads, max_iterations=iterations)
    cli = cli_json("optimize", path, "--seed", seed, "--threads", threads, "--max-iterations", iterations)
    assert (mine.cells, mine.families) == (cli["cells"], cli["families"])
    assert (mine.efficacy_text, mine.efficacy) == (cli["efficacy"], cli["efficacy_exact"])
    assert (mine.iterations, mine.seed, mine.threads) == (cli["iterations"], cli["seed"], cli["threads"])


def test_solution_shows_its_picture_in_a_notebook(sample):
    best = cellform.optimize(sample, max_iterations=20, threads=1)
    svg = best._repr_svg_()
    assert "<svg" in svg and svg.rstrip().endswith("</svg>")
    assert f"{best.efficacy_text}" in svg
    assert cellform.Solution(best.cells, best.families)._repr_svg_() is None
    assert "efficacy " + best.efficacy_text in repr(best)


def interrupt_main():
    _thread.interrupt_main()


def send_sigint():
    os.kill(os.getpid(), signal.SIGINT)


@pytest.mark.parametrize("interrupt", [interrupt_main, send_sigint], ids=["interrupt_main", "sigint"])
@pytest.mark.parametrize(
    "matrix, constraints",
    [
        pytest.param(standard("40x100"), {}, id="search"),
        # The check of the constraints before the search heeds Ctrl-C too.
        pytest.param(RING, UNDECIDED, id="constraint_check"),
    ],
)
def test_ctrl_c_stops_a_long_run(interrupt, matrix, constraints):
    if not isinstance(matrix, np.ndarray):
        matrix = cellform.read_matrix(matrix)
    timer = threading.Timer(0.3, interrupt)
    started = time.monotonic()
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            cellform.optimize(matrix, time_limit=600, threads=1, **constraints)
    finally:
        timer.cancel()
    # Stopped by the interrupt, far before the time limit; the module stays usable.
    assert time.monotonic() - started < 60
    assert cellform.optimize(matrix, max_iterations=2, threads=1).iterations == 2


@pytest.mark.parametrize(
    "arguments, options",
    [
        pytest.param({"time_limit": 1e300}, ["--time-limit", "1e300"], id="time_limit_huge"),
        pytest.param({"time_limit": float("inf")}, ["--time-limit", "inf"], id="time_limit_inf"),
        pytest.param({"time_limit": float("nan")}, ["--time-limit", "nan"], id="time_limit_nan"),
        pytest.param({"time_limit": -1.0}, ["--time-limit", "-1"], id="time_limit_negative"),
        pytest.param({"threads": 10**20}, ["--threads", str(10**20)], id="threads_huge"),
        pytest.param({"threads": 257}, ["--threads", "257"], id="threads_above_the_cap"),
        pytest.param({"threads": -1}, ["--threads", "-1"], id="threads_negative"),
        pytest.param({"seed": -1}, ["--seed", "-1"], id="seed_negative"),
        pytest.param({"seed": 2**64}, ["--seed", str(2**64)], id="seed_beyond_64_bits"),
        pytest.param({"max_iterations": -5}, ["--max-iterations", "-5"], id="iterations_negative"),
        pytest.param({"max_iterations": 2**63}, ["--max-iterations", str(2**63)], id="iterations_huge"),
    ],
)
def test_settings_are_refused_as_the_command_line_refuses_them(sample, arguments, options):
    with pytest.raises(ValueError) as refused:
        cellform.optimize(sample, **arguments)
    (name, value), = arguments.items()
    mine = str(refused.value)
    assert mine.startswith(f"{name} '")
    cli = cli_problem("optimize", SAMPLE, *options)
    # The same reason after the option's name and text.
    assert mine.split("': ", 1)[1] == cli.split("': ", 1)[1]


@pytest.mark.parametrize(
    "arguments, error, message",
    [
        pytest.param({"time_limit": 0}, ValueError, "time_limit 0 (no limit) needs max_iterations", id="no_limit"),
        pytest.param({"seed": True}, TypeError, "seed must be a whole number", id="seed_true"),
        pytest.param({"threads": 2.0}, TypeError, "threads must be a whole number", id="threads_float"),
        pytest.param({"time_limit": "5"}, TypeError, "time_limit must be a number", id="time_limit_text"),
    ],
)
def test_bad_settings_raise(sample, arguments, error, message):
    with pytest.raises(error) as refused:
        cellform.optimize(sample, **arguments)
    assert str(refused.value) == message


def test_numpy_numbers_are_settings_too(sample):
    plain = cellform.optimize(sample, seed=3, threads=1, max_iterations=5, time_limit=2.0)
    numpy = cellform.optimize(sample, seed=np.uint64(3), threads=np.int8(1), max_iterations=np.int32(5),
                              time_limit=np.float32(2.0))
    assert (numpy.cells, numpy.families, numpy.seed, numpy.iterations) == (plain.cells, plain.families, 3, 5)


def test_constraints_not_decided_in_time_raise_runtime_error_as_status_1(tmp_path):
    with pytest.raises(RuntimeError) as stopped:
        cellform.optimize(RING, time_limit=0.2, threads=1, **UNDECIDED)
    message = ("no grouping of the machines into 5 cells that keeps their apart pairs was found before the run "
               "stopped, and none is proven impossible either")
    assert str(stopped.value) == message
    path = tmp_path / "ring.txt"
    cellform.write_matrix(path, RING)
    apart = [a for pair in UNDECIDED["apart"] for a in ("--apart", pair)]
    status, stdout, stderr = run_cli("optimize", path, "--cells", 5, "--time-limit", 0.2, "--threads", 1, *apart,
                                     check=False)
    assert (status, stdout, stderr) == (1, "", "cellform-cli: " + message + "\n")


def test_unknown_keyword_raises_type_error(sample):
    with pytest.raises(TypeError, match="unexpected keyword argument 'colour'"):
        cellform.optimize(sample, max_iterations=1, colour="red")


def test_constraints_are_kept_and_echoed_as_on_the_command_line():
    path = standard("40x100")
    matrix = cellform.read_matrix(path)
    best = cellform.optimize(matrix, seed=5, threads=1, max_iterations=60, cells=5, max_machines=10,
                             min_parts=3, together=["M1,M7", ("P3", "P4")], apart="M2,M9")
    cli = cli_json("optimize", path, "--seed", 5, "--threads", 1, "--max-iterations", 60, "--cells", 5,
                   "--max-machines", 10, "--min-parts", 3, "--together", "M1,M7", "--together", "P3,P4",
                   "--apart", "M2,M9")
    assert (best.cells, best.families, best.efficacy_text) == (cli["cells"], cli["families"], cli["efficacy"])
    assert best.constraints == cli["constraints"]
    assert len(best.cells) == 5 and max(len(cell) for cell in best.cells) <= 10
    assert min(len(family) for family in best.families) >= 3
    cell_of = {m: k for k, cell in enumerate(best.cells) for m in cell}
    assert cell_of[1] == cell_of[7] and cell_of[2] != cell_of[9]
    family_of = {p: k for k, family in enumerate(best.families) for p in family}
    assert family_of[3] == family_of[4]


def test_residual_variant_reaches_its_known_optimum():
    path = standard("5x18_Seifoddini(1989b)")
    best = cellform.optimize(cellform.read_matrix(path), seed=1, threads=1, max_iterations=500, residual=True)
    assert best.efficacy_text == best_known(path, "best_efficacy_pct_residual_cells_allowed")
    assert best.constraints["residual"] is True


@pytest.mark.parametrize(
    "arguments, error, message",
    [
        pytest.param({"cells": 0}, ValueError, "cells must be a whole number from 1 to 100000", id="cells_zero"),
        pytest.param({"max_parts": 10**30}, ValueError, "max_parts must be a whole number from 1 to 100000",
                     id="huge_bound"),
        pytest.param({"cells": 3, "max_cells": 4}, ValueError, "cells cannot be combined with min_cells or max_cells",
                     id="cells_and_max_cells"),
        pytest.param({"together": "M1,P2"}, ValueError, "together 'M1,P2': a pair is two machines or two parts",
                     id="mixed_pair"),
        pytest.param({"together": "M1,M9"}, ValueError,
                     "machine pair M1-M9: the matrix has no machine 9 (it has 5 machines)", id="no_such_machine"),
        pytest.param({"max_cells": 2, "max_machines": 2}, ValueError,
                     "at most 2 cells of at most 2 machines per cell hold 4 machines, fewer than the 5 machines",
                     id="infeasible_sizes"),
        pytest.param({"max_machines": 2.5}, TypeError, "max_machines must be a whole number", id="not_whole"),
        pytest.param({"residual": "yes"}, TypeError, "residual must be True or False", id="residual_text"),
        pytest.param({"apart": 7}, TypeError, "apart takes pairs", id="apart_number"),
    ],
)
def test_bad_constraints_are_refused_before_the_search(sample, arguments, error, message):
    with pytest.raises(error, match=message.replace("(", r"\(").replace(")", r"\)")):
        cellform.optimize(sample, max_iterations=10, **arguments)
