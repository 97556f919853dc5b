#!/usr/bin/env python3
"""What a call of cellform.optimize costs beyond the same run in C++, on the 40 x 100 matrix.

Times optimize(matrix, max_iterations=N, threads=1, seed=1) through the Python module and the same
run of Optimize in C++ (bench_optimize's FixedRun benchmark), and prints the medians and their
difference: converting the array, the worker thread that keeps Ctrl-C working, and building the
Solution. The goal is below 1 ms.

    PYTHONPATH=build/python /usr/bin/python3 bench/bench_python_optimize.py [--build build]
"""
import argparse
import json
import pathlib
import statistics
import subprocess
import time

import cellform

REPO = pathlib.Path(__file__).resolve().parents[1]
MATRIX = REPO / "data" / "instances" / "standard" / "40x100_Chandrasekharan_Rajagopalan(1987).txt"


def cpp_median_ms(build, iterations, repetitions):
    out = subprocess.run(
        [str(build / "bench_optimize"), f"--benchmark_filter=^FixedRun/40x100/threads:1/{iterations}$",
         f"--benchmark_repetitions={repetitions}", "--benchmark_format=json"],
        check=True, capture_output=True, text=True).stdout
    runs = [b for b in json.loads(out)["benchmarks"] if b.get("run_type") == "aggregate"
            and b["aggregate_name"] == "median"]
    (median,) = runs
    scale = {"ms": 1.0, "us": 1e-3, "ns": 1e-6}[median["time_unit"]]
    return median["real_time"] * scale


def python_median_ms(matrix, iterations, repetitions):
    times = []
    for _ in range(repetitions):
        start = time.perf_counter()
        cellform.optimize(matrix, max_iterations=iterations, threads=1, seed=1)
        times.append((time.perf_counter() - start) * 1000.0)
    return statistics.median(times)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", type=pathlib.Path, default=REPO / "build")
    parser.add_argument("--repetitions", type=int, default=30)
    args = parser.parse_args()
    matrix = cellform.read_matrix(MATRIX)
    cellform.optimize(matrix, max_iterations=20, threads=1)  # warm-up
    print(f"{'iterations':>10} {'C++ ms':>10} {'Python ms':>10} {'overhead ms':>12}")
    for iterations in (20, 200):
        python = python_median_ms(matrix, iterations, args.repetitions)
        cpp = cpp_median_ms(args.build, iterations, args.repetitions)
        print(f"{iterations:>10} {cpp:>10.3f} {python:>10.3f} {python - cpp:>12.3f}")


if __name__ == "__main__":
    main()
