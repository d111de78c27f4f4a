"""Reinforcement sizing of a 400 x 800 section: four zones under 100 targets, one zone
under 10 targets, and the single-target sizer.

Run: .venv/bin/python bench/sizing.py [--dense N] [--dense-full]
Reports the iterations, the time of each iteration split into the plane solves (the
re-solve and the line search), the sensitivities (tangents, zone columns, rows) and
the linear program, the time of the final check that the areas carry every target
(with any scaling of the zones it needed), the process's peak memory, and the engine's tableau against the
dense reference (through the test extension) on the first N programs of a run
(default 1). The dense reference runs on the one-zone run and on four zones under 25
and 50 targets (1000 and 2000 rows); on the 100-target program (4000 x 8000, about
half an hour) only with --dense-full.
"""

import argparse
import math
import resource
import time

import numpy as np

import korval as k
import korval._korval_test as ext

C30 = k.ConcreteMaterial.eurocode(30.0)
B500 = k.SteelMaterial.eurocode(500.0)
WIDTH, HEIGHT = 400.0, 800.0


def section_with_zones(four_zones=True):
    """Centred 400 x 800; zones of four confined 20 mm bars: bottom, then top, left and
    right sides (without them, the section holds the bottom bars only)."""
    s = k.ConcreteSection([(-200.0, -400.0), (200.0, -400.0), (200.0, 400.0), (-200.0, 400.0)], C30)
    xs = [-150.0, -50.0, 50.0, 150.0]
    ys = [-225.0, -75.0, 75.0, 225.0]
    s.add_bar_array_dia([(x, -350.0) for x in xs], 20.0, B500, True)
    s.add_zone("bottom", [0, 1, 2, 3])
    if four_zones:
        s.add_bar_array_dia([(x, 350.0) for x in xs], 20.0, B500, True)
        s.add_bar_array_dia([(-150.0, y) for y in ys], 20.0, B500, True)
        s.add_bar_array_dia([(150.0, y) for y in ys], 20.0, B500, True)
        s.add_zone("top", [4, 5, 6, 7])
        s.add_zone("left", [8, 9, 10, 11])
        s.add_zone("right", [12, 13, 14, 15])
    return s


def mixed_targets(count, seed, n=(-2.0e6, 0.5e6), m_x=(-5.0e8, 5.0e8), m_y=(-2.5e8, 2.5e8)):
    """Axial forces and moments drawn uniformly from the given ranges (N, N mm)."""
    rng = np.random.default_rng(seed)
    n = rng.uniform(*n, count)
    m_x = rng.uniform(*m_x, count)
    m_y = rng.uniform(*m_y, count)
    return [(f"t{i}", float(n[i]), float(m_x[i]), float(m_y[i])) for i in range(count)]


def peak_mib():
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0


def profile(label, section, targets, dense):
    start = time.perf_counter()
    (per_zone, iterations, probe, planes, sensitivities, programs, check, factor, rows,
     sparse_lp, dense_lp, agree) = ext.zone_sizing_profile(section, targets, dense)
    total = time.perf_counter() - start - sum(dense_lp) - sum(sparse_lp)
    print(f"\n{label}: {len(targets)} targets, {len(per_zone)} zones, {rows[0] if rows else 0} rows per program "
          f"of {len(per_zone) + 1} entries each")
    print("  areas: " + ", ".join(f"{name} {area:.0f}" for name, area in per_zone) + " mm2")
    print(f"  {iterations} iterations in {total:.3f} s (probe {probe * 1e3:.1f} ms, final check of the targets "
          f"{check * 1e3:.1f} ms, zones scaled by {factor:.4f})")
    if iterations:
        mean = lambda values: 1e3 * sum(values) / len(values)
        print(f"  per iteration: planes {mean(planes):.1f} ms, sensitivities {mean(sensitivities):.1f} ms, "
              f"program {mean(programs):.1f} ms")
    for i, (fast, slow) in enumerate(zip(sparse_lp, dense_lp)):
        print(f"  program {i}: engine {fast * 1e3:.1f} ms, dense reference {slow * 1e3:.0f} ms, "
              f"ratio {slow / fast:.0f}x")
    if dense_lp:
        print(f"  same pivots and solutions: {agree}")
    print(f"  peak memory of the process so far: {peak_mib():.0f} MiB")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dense", type=int, default=1, help="programs of each run also solved densely")
    parser.add_argument("--dense-full", action="store_true", help="also on the 100-target programs")
    args = parser.parse_args()
    print(f"peak memory at start: {peak_mib():.0f} MiB")
    sagging = mixed_targets(10, 2, n=(-5.0e5, 2.0e5), m_x=(-4.0e8, -1.0e8), m_y=(-2.0e7, 2.0e7))
    profile("one bottom zone", section_with_zones(False), sagging, args.dense)
    profile("four zones", section_with_zones(True), mixed_targets(100, 1), args.dense if args.dense_full else 0)
    # Smaller programs of the same section, for the dense reference.
    for count in (25, 50):
        profile("four zones", section_with_zones(True), mixed_targets(count, 1), args.dense)

    section = section_with_zones(False)
    start = time.perf_counter()
    result = section.size_reinforcement(-5.0e5, -4.0e8, 0.0)
    print(f"\nsize_reinforcement of the bottom bars (n -0.5 MN, 400 kNm sagging): total {result.total:.0f} mm2 "
          f"in {1e3 * (time.perf_counter() - start):.1f} ms")


if __name__ == "__main__":
    main()
