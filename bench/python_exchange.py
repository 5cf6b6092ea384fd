#!/usr/bin/env python3
"""One exchange through the quillane Python module beside the same exchange
from C++ (quillane-bench's rows), on the simulated board in real time: each
the time above its 20 ms floor, as the median of 5 repetitions of 20
exchanges' mean, as Google Benchmark aggregates them. The sleep's wake-up
jitter is of the size compared, so the two sides take turns, 7 rounds, and
each gives the median of its rounds. Prints both and the difference; the
goal is at most 0.05 ms more through Python. The calling thread's CPU time
per exchange (Google Benchmark's cpu_time, Python's thread_time), taken over
each repetition's 20 exchanges as Google Benchmark takes it, has no sleep in
it, so its difference is the module's own cost without the jitter. Each
side's clock is read just around the exchange, the method called bound, as a
loop over a board calls it.

    PYTHONPATH=build/release/python python3 bench/python_exchange.py build/release/bench/quillane-bench
"""

import functools
import json
import statistics
import subprocess
import sys
import time

import quillane

FLOOR_MS = 20.0
ITERATIONS, REPETITIONS, ROUNDS = 20, 5, 7
GOAL_MS = 0.05

# quillane-bench's row, and the same exchange through the module: a method
# of the board and its arguments.
PAIRS = [
    ("AcknowledgedSendCommand", "exchange E0 High", "exchange", (b"\xa6\x48\x01",)),
    ("ReadTemp", "read_temp", "read_temp", ()),
]


def python_ms(method, arguments):
    """Wall time above the floor and CPU time, each the median of the means."""
    with quillane.simulate() as board:
        exchange = functools.partial(getattr(board, method), *arguments)
        walls, cpus = [], []
        for _ in range(REPETITIONS):
            wall = 0.0
            start_cpu = time.thread_time()
            for _ in range(ITERATIONS):
                start = time.perf_counter()
                exchange()
                wall += time.perf_counter() - start
            cpus.append((time.thread_time() - start_cpu) * 1000 / ITERATIONS)
            walls.append(wall * 1000 / ITERATIONS - FLOOR_MS)
    return statistics.median(walls), statistics.median(cpus)


def cpp_ms(bench, row):
    run = subprocess.run(
        [bench, f"--benchmark_filter=^{row}/", "--benchmark_format=json"], capture_output=True, text=True, check=True
    )
    for result in json.loads(run.stdout)["benchmarks"]:
        if result.get("aggregate_name") == "median":
            return result["real_time"], result["cpu_time"]
    raise SystemExit(f"python_exchange.py: quillane-bench gave no median for {row}")


def main():
    if len(sys.argv) != 2:
        raise SystemExit("usage: python_exchange.py PATH/TO/quillane-bench")
    for row, name, method, arguments in PAIRS:
        rounds = [(cpp_ms(sys.argv[1], row), python_ms(method, arguments)) for _ in range(ROUNDS)]
        cpp, cpp_cpu = (statistics.median(c[i] for c, _ in rounds) for i in (0, 1))
        python, python_cpu = (statistics.median(p[i] for _, p in rounds) for i in (0, 1))
        print(f"{row:<24} C++ {cpp:.4f} ms   Python ({name}) {python:.4f} ms   "
              f"difference {python - cpp:+.4f} ms above the 20 ms floor (goal: at most {GOAL_MS} ms)")
        print(f"{'':<24} CPU time: C++ {cpp_cpu:.4f} ms   Python {python_cpu:.4f} ms   "
              f"difference {python_cpu - cpp_cpu:+.4f} ms")


if __name__ == "__main__":
    main()
