"""Batches beyond one process: optimize_many over worker processes and a Dask cluster, each run equal
to the same run alone."""
import runpy
import pickle

import pytest

import cellform
from conftest import REPO, STANDARD

ARGUMENTS = {"max_iterations": 100, "threads": 1, "seed": 7}


@pytest.fixture(scope="module")
def batch():
    return [cellform.read_matrix(path) for path in sorted(STANDARD.glob("*.txt"))[:5]]


@pytest.fixture(scope="module")
def alone(batch):
    return [cellform.optimize(matrix, **ARGUMENTS) for matrix in batch]


def test_optimize_many_over_processes_equals_runs_alone(batch, alone):
    assert cellform.optimize_many(batch, processes=2, **ARGUMENTS) == alone
    assert cellform.optimize_many(batch, **ARGUMENTS) == alone
    with pytest.raises(ValueError, match="at least 99 cells"):
        cellform.optimize_many(batch, processes=2, cells=99, **ARGUMENTS)


def test_an_optimizer_pickles_and_runs_as_optimize(batch, alone):
    optimizer = pickle.loads(pickle.dumps(cellform.Optimizer(**ARGUMENTS)))
    assert optimizer.arguments == ARGUMENTS and optimizer(batch[0]) == alone[0]


def test_the_dask_example_runs_the_batch_on_a_cluster_of_two_worker_processes(batch, alone):
    from dask.distributed import Client, LocalCluster

    # The example's functions, loaded from its file without running its command line.
    example = runpy.run_path(str(REPO / "python" / "examples" / "dask_batch.py"), run_name="dask_batch")
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None) as cluster, \
            Client(cluster) as client:
        assert len(client.scheduler_info()["workers"]) == 2
        assert example["optimize_on_cluster"](client, batch, **ARGUMENTS) == alone
