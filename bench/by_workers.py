"""Timing helpers shared by the benchmarks that compare worker counts.

A benchmark defines `measure()`, which prints one "name<TAB>milliseconds" line per
run; `report_by_workers` runs it in a fresh process per `OMP_NUM_THREADS` value (None:
the variable unset, the pool's default size) and prints the table. `busy_machine`
loads every hardware thread with a busy-loop process meanwhile, as other programs do
on a shared machine or in a batch of parallel processes.
"""

import contextlib
import math
import os
import statistics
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


def median_time(action, repeats=15):
    """The median of `repeats` runs, in milliseconds: what a run typically takes when
    other processes come and go (the best run hides the waits)."""
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        action()
        times.append(time.perf_counter() - start)
    return 1e3 * statistics.median(times)


def measure_by_workers(script, workers):
    """Runs `script --measure` once per worker count (None: OMP_NUM_THREADS unset);
    returns {run name: [milliseconds per count]}."""
    figures = {}
    for count in workers:
        env = dict(os.environ)
        env.pop("OMP_NUM_THREADS", None)
        if count is not None:
            env["OMP_NUM_THREADS"] = str(count)
        done = subprocess.run([sys.executable, script, "--measure"], env=env, capture_output=True, text=True,
                              check=True)
        for line in done.stdout.splitlines():
            name, ms = line.split("\t")
            figures.setdefault(name, []).append(float(ms))
    return figures


def report_by_workers(script, workers, decimals=3):
    """Runs `script --measure` once per worker count and prints milliseconds by count."""
    figures = measure_by_workers(script, workers)
    width = max((len(name) for name in figures), default=3)
    print(f"load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} hardware threads; milliseconds by worker count")
    print(f"{'run':>{width}} " + " ".join(f"{'default' if count is None else count:>9}" for count in workers))
    for name, times in figures.items():
        print(f"{name:>{width}} " + " ".join(f"{ms:9.{decimals}f}" for ms in times))


@contextlib.contextmanager
def busy_machine(processes=None):
    """Keeps `processes` (default: one per hardware thread) busy-loop processes running."""
    count = os.cpu_count() if processes is None else processes
    loops = [subprocess.Popen([sys.executable, "-c", "while True: pass"]) for _ in range(count)]
    try:
        time.sleep(0.5)  # let them reach their loop
        yield
    finally:
        for loop in loops:
            loop.kill()
        for loop in loops:
            loop.wait()
