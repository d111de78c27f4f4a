"""Interaction and biaxial diagrams of a concrete section on the worker pool.

Run: .venv/bin/python bench/rc_diagrams.py
Section: a 64-gon of radius 300 (C30, parabola-rectangle) with 20 confined 25 mm B500 bars on
a radius of 250. Timed: a 100-point N-M diagram (with six shallower depths towards its
tension end), a 100-level bounded-strain diagram (each with its 25 fully compressed planes,
those where bars yield and those where the axial force turns back, and all of these again
for the opposite orientation, the other side of what the section carries) and a
36-direction biaxial diagram at N = -1 MN, each with 1, 2, 4 workers and one per hardware
thread (the pool's size is read from OMP_NUM_THREADS when the process starts, so every
worker count runs in its own process). Moment-curvature runs on the calling thread; it is
timed once for scale.
"""

import math
import os
import sys

import korval as k
from by_workers import best_time, report_by_workers  # shared with the sibling benchmarks


def polygon_section():
    ring = [(300.0 * math.cos(2 * math.pi * i / 64), 300.0 * math.sin(2 * math.pi * i / 64)) for i in range(64)]
    section = k.ConcreteSection(ring, k.ConcreteMaterial.eurocode(30.0))
    bars = [(250.0 * math.cos(2 * math.pi * i / 20), 250.0 * math.sin(2 * math.pi * i / 20)) for i in range(20)]
    section.add_bar_array_dia(bars, 25.0, k.SteelMaterial.eurocode(500.0), True)
    return section


RUNS = {
    "N-M, 100 points": lambda s: s.moment_interaction(0.0, n_points=100),
    "bounded strain, 100 levels": lambda s: s.bounded_strain_interaction(0.0, n_points=100),
    "biaxial, 36 directions": lambda s: s.biaxial(-1.0e6, n_points=36),
    "moment-curvature, 40 steps": lambda s: s.moment_curvature(0.0, 0.0, steps=40),
}


def measure():
    """Prints one line per run: name, milliseconds."""
    section = polygon_section()
    for name, run in RUNS.items():
        print(f"{name}\t{best_time(lambda: run(section), 5):.3f}")


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--measure":
        measure()
        return
    workers = sorted({1, 2, 4, os.cpu_count()})
    report_by_workers(__file__, workers, decimals=2)


if __name__ == "__main__":
    main()
