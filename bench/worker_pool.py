"""The worker pool on a quiet and on a busy machine: one worker against the default pool.

Run: .venv/bin/python bench/worker_pool.py [busy_processes]
Timed, each the median of 15 runs: a 100-point N-M diagram and a 48-direction biaxial
diagram (at N = -1 MN) of the 64-gon column of bench/rc_diagrams.py, a 100-point N-M
diagram of a 300 x 500 beam with 3 bars (short jobs: the pool's overhead shows), and the
analysis of an I-section meshed into about 2e4 elements (the element loops). Each runs
with OMP_NUM_THREADS=1 and with the variable unset (the pool's default size, one worker
per hardware thread), in fresh processes, first as the machine is, then with
`busy_processes` (default: one per hardware thread) busy-loop processes running. The
default pool should keep its speed-up when quiet, and when busy take no more than about
1.5 times one worker's time. Each table gives the one-minute load average before and
after its runs.
"""

import os
import sys

import korval as k
from by_workers import busy_machine, measure_by_workers, median_time  # shared with the sibling benchmarks
from rc_diagrams import polygon_section


def beam():
    section = k.ConcreteSection([(0, 0), (300, 0), (300, 500), (0, 500)], k.ConcreteMaterial.eurocode(30.0))
    section.add_bar_array([(50, 50), (150, 50), (250, 50)], 314.16, k.SteelMaterial.eurocode(500.0))
    return section


def measure():
    """Prints one line per run: name, milliseconds."""
    column, rc_beam = polygon_section(), beam()
    geometry = k.library.i_section(600.0, 300.0, 25.0, 15.0, 30.0, 16)
    runs = {
        "column N-M, 100 points": lambda: column.moment_interaction(0.0, n_points=100),
        "column biaxial, 48 directions": lambda: column.biaxial(-1.0e6, n_points=48),
        "beam N-M, 100 points": lambda: rc_beam.moment_interaction(0.0, n_points=100),
        "analyze, 2e4 elements": lambda: k.Section(geometry).analyze(2.0 * geometry.area / 2e4),
    }
    for name, run in runs.items():
        run()  # one-time set-up (the pool's threads) out of the timing
        print(f"{name}\t{median_time(run, 5 if name.startswith('analyze') else 15):.3f}")


def report(title):
    before = os.getloadavg()[0]
    figures = measure_by_workers(__file__, (1, None))
    print(f"{title}: load average {before:.1f} -> {os.getloadavg()[0]:.1f} on {os.cpu_count()} hardware threads")
    width = max(len(name) for name in figures)
    print(f"{'run':>{width}} {'1 worker ms':>12} {'default ms':>11} {'default/1':>9}")
    for name, (one, default) in figures.items():
        print(f"{name:>{width}} {one:12.3f} {default:11.3f} {default / one:9.2f}")


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--measure":
        measure()
        return
    busy = int(sys.argv[1]) if len(sys.argv) > 1 else os.cpu_count()
    report("as the machine is")
    with busy_machine(busy):
        report(f"with {busy} busy-loop processes")


if __name__ == "__main__":
    main()
