"""The Start method and block pictures: the same as cellform-cli."""
import warnings

import pytest

import cellform
from conftest import SAMPLE, SAMPLE_SOLUTION, cli_json, run_cli, standard

# What differs between two runs with the same seed: the time the run took.
TIMED = {"elapsed_ms"}


@pytest.mark.parametrize(
    "path, thresholds, seed",
    [
        pytest.param(SAMPLE, ["0.5"], 1, id="sample"),
        pytest.param(standard("10x10_Mosier"), ["0.3", "0.6"], 42, id="10x10_two_thresholds"),
    ],
)
def test_solve_returns_the_command_line_result(tmp_path, path, thresholds, seed):
    mine = cellform.solve(cellform.read_matrix(path), thresholds, seed=seed, log_file=tmp_path / "mine.txt")
    args = ["solve", path, "--seed", seed, "--log-file", tmp_path / "cli.txt"]
    for threshold in thresholds:
        args += ["--threshold", threshold]
    cli = cli_json(*args)
    assert list(mine) == list(cli)
    assert {k: v for k, v in mine.items() if k not in TIMED} == {k: v for k, v in cli.items() if k not in TIMED}
    assert mine["status"] == "ok"
    assert (tmp_path / "mine.txt").read_bytes() == (tmp_path / "cli.txt").read_bytes()


def test_solve_without_log_file_keeps_nothing(sample, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    result = cellform.solve(sample, 0.5, seed=1)
    assert result["status"] == "ok" and result["log"]
    assert list(tmp_path.iterdir()) == []


def test_ignored_threshold_warns(sample):
    with pytest.warns(UserWarning, match="--threshold '1': ignored"):
        assert cellform.solve(sample, [0.5, 1], seed=1)["status"] == "ok"
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        with pytest.raises(UserWarning):
            cellform.solve(sample, [0.5, 1], seed=1)


def test_ignored_thresholds_warn_once_per_cause_with_a_count(sample):
    with pytest.warns(UserWarning) as caught:
        cellform.solve(sample, [0.5] * 1000 + [1] * 3, seed=1)
    assert [str(w.message) for w in caught] == [
        "warning: --threshold '0.5': ignored 999 times, the same value was given before",
        "warning: --threshold '1': ignored 3 times, it equals the bound 1 or 0",
    ]


@pytest.mark.parametrize("seed", [-1, 2**32, 10**30], ids=str)
def test_solve_refuses_seeds_as_the_command_line_does(sample, tmp_path, seed):
    with pytest.raises(ValueError) as refused:
        cellform.solve(sample, 0.5, seed=seed)
    status, _, stderr = run_cli("solve", SAMPLE, "--threshold", 0.5, "--seed", seed, "--log-file",
                                tmp_path / "log.txt", check=False)
    assert status == 2
    assert str(refused.value) == stderr.strip().replace("cellform-cli: --seed", "seed")


@pytest.mark.parametrize("suffix", ["svg", "png"])
def test_picture_is_the_command_line_picture(sample, tmp_path, suffix):
    solution = cellform.read_solution(SAMPLE_SOLUTION)
    mine = tmp_path / f"mine.{suffix}"
    cellform.picture(sample, solution, mine)
    cli = tmp_path / f"cli.{suffix}"
    run_cli("evaluate", SAMPLE, SAMPLE_SOLUTION, "--picture", cli)
    assert mine.read_bytes() == cli.read_bytes()
    if suffix == "svg":
        best = cellform.optimize(sample, max_iterations=1, threads=1)
        cellform.picture(sample, best, mine)
        assert mine.read_text() == best._repr_svg_()


def test_picture_needs_svg_or_png(sample, tmp_path):
    with pytest.raises(ValueError, match="the name must end in .svg or .png"):
        cellform.picture(sample, cellform.read_solution(SAMPLE_SOLUTION), tmp_path / "p.jpg")
