"""The optimiser from Python: known optima, the same results as cellform-cli, Ctrl-C."""
import _thread
import os
import signal
import threading
import time

import pytest

import cellform
from conftest import best_known, cli_json, standard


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
def test_ctrl_c_stops_a_long_run(interrupt):
    matrix = cellform.read_matrix(standard("40x100"))
    timer = threading.Timer(0.3, interrupt)
    started = time.monotonic()
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            cellform.optimize(matrix, time_limit=600, threads=1)
    finally:
        timer.cancel()
    # Stopped by the interrupt, far before the time limit; the module stays usable.
    assert time.monotonic() - started < 60
    assert cellform.optimize(matrix, max_iterations=2, threads=1).iterations == 2


@pytest.mark.parametrize(
    "arguments, message",
    [
        pytest.param({"threads": -1}, "threads must not be negative", id="negative_threads"),
        pytest.param({"max_iterations": -5}, "max_iterations must not be negative", id="negative_iterations"),
        pytest.param({"time_limit": -1.0}, "time_limit must be a number of at least 0", id="negative_time"),
        pytest.param({"time_limit": float("nan")}, "time_limit must be a number of at least 0", id="nan_time"),
        pytest.param({"time_limit": 0}, "time_limit 0 (no limit) needs max_iterations", id="no_limit_at_all"),
    ],
)
def test_bad_settings_raise_value_error(sample, arguments, message):
    with pytest.raises(ValueError, match=message.replace("(", r"\(").replace(")", r"\)")):
        cellform.optimize(sample, **arguments)


def test_unknown_keyword_raises_type_error(sample):
    with pytest.raises(TypeError, match="unexpected keyword argument 'colour'"):
        cellform.optimize(sample, max_iterations=1, colour="red")
