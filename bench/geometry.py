"""Polygon booleans and mesh-free properties by number of vertices.

Run: .venv/bin/python bench/geometry.py   (needs the test extension for the properties)
"""

import math
import time

import korval as k

try:
    import korval._korval_test as ext
except ImportError:  # a build without the test extension
    ext = None


def star(n, radius, dx=0.0):
    """A star-shaped ring of n vertices whose radius wobbles, so booleans cut many edges."""
    return [
        (dx + radius * (1 + 0.05 * math.sin(37 * t)) * math.cos(t),
         radius * (1 + 0.05 * math.sin(37 * t)) * math.sin(t))
        for t in (2 * math.pi * i / n for i in range(n))
    ]


def best_of(repeats, action):
    best = math.inf
    for _ in range(repeats):
        start = time.perf_counter()
        action()
        best = min(best, time.perf_counter() - start)
    return best


def main():
    print(f"{'vertices':>10} {'union s':>10} {'ns/vertex':>10} {'difference s':>13} {'ns/vertex':>10} {'growth':>7}")
    previous = None
    for n in (1_000, 10_000, 100_000, 1_000_000):
        a = k.Geometry([star(n, 1000.0)])
        b = k.Geometry([star(n, 1000.0, dx=300.0)])
        repeats = 5 if n <= 100_000 else 1
        union = best_of(repeats, lambda: a | b)
        difference = best_of(repeats, lambda: a - b)
        growth = "" if previous is None else f"{math.log10(union / previous):.2f}"
        print(f"{n:>10} {union:>10.4f} {union / (2 * n) * 1e9:>10.1f} {difference:>13.4f} "
              f"{difference / (2 * n) * 1e9:>10.1f} {growth:>7}")
        previous = union
    print("growth: log10 of the union time ratio per tenfold n (1.0 linear, about 1.1 for n log n)")

    if ext is not None:
        region = k.Geometry([star(100_000, 1000.0)], [star(50_000, 500.0)])
        geometric = best_of(5, lambda: ext.geometric_of(region))
        plastic = best_of(3, lambda: ext.plastic_of(region))
        print(f"geometric properties, 1.5e5 vertices: {geometric * 1e3:.2f} ms "
              f"({geometric / 1.5e5 * 1e9:.1f} ns/vertex)")
        print(f"plastic properties,   1.5e5 vertices: {plastic * 1e3:.2f} ms "
              f"({plastic / 1.5e5 * 1e9:.1f} ns/vertex)")


if __name__ == "__main__":
    main()
