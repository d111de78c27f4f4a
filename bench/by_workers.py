"""Timing helpers shared by the benchmarks that compare worker counts.

A benchmark defines `measure()`, which prints one "name<TAB>milliseconds" line per
run; `report_by_workers` runs it in a fresh process per `OMP_NUM_THREADS` value and
prints the table.
"""

import math
import os
import subprocess
import sys
import time


def best_time(action, repeats=3):
    """The best of `repeats` runs, in milliseconds."""
    best = math.inf
    for _ in range(repeats):
        start = time.perf_counter()
        action()
        best = min(best, time.perf_counter() - start)
    return 1e3 * best


def report_by_workers(script, workers, decimals=3):
    """Runs `script --measure` once per worker count and prints milliseconds by count."""
    figures = {}
    for count in workers:
        env = dict(os.environ, OMP_NUM_THREADS=str(count))
        done = subprocess.run([sys.executable, script, "--measure"], env=env, capture_output=True, text=True,
                              check=True)
        for line in done.stdout.splitlines():
            name, ms = line.split("\t")
            figures.setdefault(name, []).append(float(ms))
    width = max((len(name) for name in figures), default=3)
    print(f"load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} hardware threads; milliseconds by worker count")
    print(f"{'run':>{width}} " + " ".join(f"{count:>9}" for count in workers))
    for name, times in figures.items():
        print(f"{name:>{width}} " + " ".join(f"{ms:9.{decimals}f}" for ms in times))
