"""Optimise a batch of matrices on a Dask cluster, each run as cellform.optimize runs it alone.

For more matrices than one machine can take: the same code runs on a LocalCluster of worker
processes here and on a real cluster (--scheduler tcp://HOST:8786), whose workers have cellform
installed. With max_iterations and no time limit every run gives the solution optimize gives for its
seed, wherever it runs (--check compares them with runs in this process).

    PYTHONPATH=build/python python3 python/examples/dask_batch.py --max-iterations 200 --check
"""
import argparse
import pathlib
from typing import Any, cast

import numpy as np
import numpy.typing as npt
from dask.distributed import Client, LocalCluster

import cellform

STANDARD = pathlib.Path(__file__).resolve().parents[2] / "data" / "instances" / "standard"


def optimize_on_cluster(client: Any, matrices: list[npt.NDArray[np.uint8]],
                        **arguments: Any) -> list[cellform.Solution]:
    """optimize(matrix, **arguments) for every matrix on the client's workers, in the batch's order.
    An Optimizer carries the arguments to the workers (the module's functions do not pickle)."""
    futures = client.map(cellform.Optimizer(**arguments), matrices, pure=False)
    return cast(list[cellform.Solution], client.gather(futures))


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--scheduler", help="address of a running cluster (default: a LocalCluster here)")
    parser.add_argument("--workers", type=int, default=2, help="worker processes of the LocalCluster")
    parser.add_argument("--matrices", type=int, default=8, help="the first N standard matrices")
    parser.add_argument("--max-iterations", type=int, default=500)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--check", action="store_true", help="compare with runs in this process")
    args = parser.parse_args()

    paths = sorted(STANDARD.glob("*.txt"))[:args.matrices]
    matrices = [cellform.read_matrix(path) for path in paths]
    arguments: dict[str, Any] = {"max_iterations": args.max_iterations, "seed": args.seed, "threads": 1}
    if args.scheduler:
        # Dask's constructors carry no annotations.
        with Client(args.scheduler) as client:  # type: ignore[no-untyped-call]
            solutions = optimize_on_cluster(client, matrices, **arguments)
    else:
        cluster = LocalCluster(n_workers=args.workers, threads_per_worker=1,  # type: ignore[no-untyped-call]
                               processes=True, dashboard_address=None)
        with cluster, Client(cluster) as client:  # type: ignore[no-untyped-call]
            solutions = optimize_on_cluster(client, matrices, **arguments)
    for path, solution in zip(paths, solutions):
        print(f"{solution.efficacy_text:>6}%  {len(solution.cells):3} cells  {path.name}")
    if args.check:
        alone = [cellform.optimize(matrix, **arguments) for matrix in matrices]
        assert solutions == alone, "a run on the cluster differs from the same run here"
        print("Every run equals the same run in this process.")


if __name__ == "__main__":
    main()
