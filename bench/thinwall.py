"""Thin-walled sections by size: the constructor and `analyze` on box girders of many
cells whose walls are cut into collinear pieces, the stress and member methods at 1e4
walls, and the dense reference forms of the solves (through the test extension) at the
smallest size.

A girder of `cells` cells side by side (cell 200 x 100 mm, walls 10 to 16 mm, the
bottom flange tapered) has 3 cells + 1 walls before cutting; each is cut into equal
pieces to reach the wall count. Times are the best of `repeats` runs.

Run: .venv/bin/python bench/thinwall.py
"""

import time

import korval as k

CASES = [(1_000, 100), (10_000, 100), (100_000, 100), (10_000, 1_000)]


def girder(walls_wanted, cells, width=200.0, height=100.0):
    pieces = max(1, round(walls_wanted / (3 * cells + 1)))
    nodes, walls, index = [], [], {}

    def node(x, y):
        key = (round(x, 9), round(y, 9))
        if key not in index:
            index[key] = len(nodes)
            nodes.append((x, y))
        return index[key]

    def wall(a, b, t_a, t_b):
        previous = node(*a)
        for s in range(1, pieces + 1):
            here = node(a[0] + (b[0] - a[0]) * s / pieces, a[1] + (b[1] - a[1]) * s / pieces)
            t_start = t_a + (t_b - t_a) * (s - 1) / pieces
            t_end = t_a + (t_b - t_a) * s / pieces
            walls.append((previous, here, t_start, t_end))
            previous = here

    for c in range(cells):
        wall((c * width, 0.0), ((c + 1) * width, 0.0), 16.0, 12.0)
        wall(((c + 1) * width, height), (c * width, height), 12.0, 12.0)
    for c in range(cells + 1):
        wall((c * width, 0.0), (c * width, height), 10.0, 10.0)
    return nodes, walls


def best(action, repeats):
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        result = action()
        times.append(time.perf_counter() - start)
    return min(times), result


def member_methods():
    """Stresses and the member at 1e4 walls, 100 cells: shear stress at 20 stations a
    wall, its peak, the member (21 stations, clamped and free) and the warping shear at
    one station; the member again with the walls of the top flange twice as stiff, whose
    warping constant is taken about the modulus-weighted shear centre."""
    nodes, walls = girder(10_000, 100)
    made = k.ThinWallSection(nodes, walls)
    steel = k.Material("S355", 210000.0, 0.3, 355.0, 7.85e-6)
    stiff = k.Material("stiff", 420000.0, 0.3, 355.0, 7.85e-6)
    top = max(y for x, y in nodes)
    mixed = k.ThinWallSection(nodes, walls, [stiff if nodes[i][1] == nodes[j][1] == top else None
                                             for i, j, _, _ in walls])
    calls = {
        "shear_stress": lambda: made.shear_stress(vx=1e4, vy=1e5, mzz=1e8, n_samples=20),
        "tau_t_max": lambda: made.tau_t_max(vx=1e4, vy=1e5, mzz=1e8, n_samples=20),
        "warping": lambda: made.warping(steel, 20_000.0, 1e8),
        "secondary_shear": lambda: made.secondary_shear(steel, 20_000.0, 1e8, 5),
        "total_torsion_shear": lambda: made.total_torsion_shear(steel, 20_000.0, 1e8, 5),
        "warping, two moduli": lambda: mixed.warping(steel, 20_000.0, 1e8),
        "secondary, two moduli": lambda: mixed.secondary_shear(steel, 20_000.0, 1e8, 5),
    }
    print(f"\nat {len(walls)} walls, {len(nodes)} nodes, 100 cells:")
    for name, call in calls.items():
        elapsed, _ = best(call, 5)
        print(f"  {name:22s} {1e3 * elapsed:8.2f} ms")


def main():
    print(f"{'walls':>8} {'cells':>6} {'construct ms':>13} {'analyze ms':>11} {'analyze us/wall':>16}")
    for walls_wanted, cells in CASES:
        nodes, walls = girder(walls_wanted, cells)
        repeats = 5 if len(walls) <= 20_000 else 3
        t_build, made = best(lambda: k.ThinWallSection(nodes, walls), repeats)
        t_analyze, result = best(made.analyze, repeats)
        assert result.k1 > 0.9 * result.k
        print(f"{len(walls):8d} {cells:6d} {1e3 * t_build:13.2f} {1e3 * t_analyze:11.2f} "
              f"{1e6 * t_analyze / len(walls):16.3f}")

    member_methods()

    try:
        import korval._korval_test as ext
    except ImportError:
        print("dense reference: needs the test extension")
        return
    nodes, walls = girder(1_000, 100)
    made = k.ThinWallSection(nodes, walls)
    t_cells, _ = best(lambda: ext.thin_wall_cell_solves(made), 3)
    t_dense, _ = best(lambda: ext.thin_wall_dense_solves(made), 1)
    print(f"dense reference at {len(walls)} walls, {len(nodes)} nodes: {1e3 * t_dense:.0f} ms "
          f"(cell-space solves {1e3 * t_cells:.2f} ms, {t_dense / t_cells:.0f} times faster)")


if __name__ == "__main__":
    main()
