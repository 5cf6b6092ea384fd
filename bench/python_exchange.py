#!/usr/bin/env python3
"""One exchange through the quillane Python module beside the same exchange
from C++ (quillane-bench's rows), on the simulated board in real time: each
the time above its 20 ms floor, as the median of 5 repetitions of 20
exchanges' mean, as Google Benchmark aggregates them. The sleep's wake-up
jitter is of the size compared, so the two sides take turns, 3 rounds, and
each gives the median of its rounds. Prints both and the difference; the
goal is at most 0.05 ms more through Python.

    PYTHONPATH=build/release/python python3 bench/python_exchange.py build/release/bench/quillane-bench
"""

import json
import statistics
import subprocess
import sys
import time

import quillane

FLOOR_MS = 20.0
ITERATIONS, REPETITIONS, ROUNDS = 20, 5, 3
GOAL_MS = 0.05

# quillane-bench's row, and the same exchange through the module.
PAIRS = [
    ("AcknowledgedSendCommand", "exchange E0 High", lambda board: board.exchange(b"\xa6\x48\x01")),
    ("ReadTemp", "read_temp", lambda board: board.read_temp()),
]


def python_ms(exchange):
    with quillane.simulate() as board:
        means = []
        for _ in range(REPETITIONS):
            total = 0.0
            for _ in range(ITERATIONS):
                start = time.perf_counter()
                exchange(board)
                total += (time.perf_counter() - start) * 1000 - FLOOR_MS
            means.append(total / ITERATIONS)
    return statistics.median(means)


def cpp_ms(bench, row):
    run = subprocess.run(
        [bench, f"--benchmark_filter=^{row}/", "--benchmark_format=json"], capture_output=True, text=True, check=True
    )
    for result in json.loads(run.stdout)["benchmarks"]:
        if result.get("aggregate_name") == "median":
            return result["real_time"]
    raise SystemExit(f"python_exchange.py: quillane-bench gave no median for {row}")


def main():
    if len(sys.argv) != 2:
        raise SystemExit("usage: python_exchange.py PATH/TO/quillane-bench")
    for row, name, exchange in PAIRS:
        rounds = [(cpp_ms(sys.argv[1], row), python_ms(exchange)) for _ in range(ROUNDS)]
        cpp = statistics.median(c for c, _ in rounds)
        python = statistics.median(p for _, p in rounds)
        print(f"{row:<24} C++ {cpp:.4f} ms   Python ({name}) {python:.4f} ms   "
              f"difference {python - cpp:+.4f} ms above the 20 ms floor (goal: at most {GOAL_MS} ms)")


if __name__ == "__main__":
    main()
