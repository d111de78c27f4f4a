"""Bar placement in a zone: microseconds per `ConcreteSection.place_zone` call.

Run: .venv/bin/python bench/placement.py
Cases: the 300 x 500 beam with five 16 mm bottom bars and with six layers of 12 mm; a box
girder of 40 vertices (deck and void with rounded corners) with top bars on both faces of
the walls (`Parois`); bars all round a 256-vertex circle of radius 400. The goal is under
1 ms per call; the interpreter lock is released for each call.
"""

import math

import korval as k
from rc_section import best_rate  # the same timing as the section benchmarks

CONCRETE = k.ConcreteMaterial.eurocode(30.0)
B500 = k.SteelMaterial.eurocode(500.0)
D = k.Disposition


def rounded(corners, radius, points=4):
    """The polygon with each corner replaced by `points` vertices on a fillet of `radius`."""
    ring = []
    n = len(corners)
    for i, (x, y) in enumerate(corners):
        px, py = corners[i - 1]
        nx, ny = corners[(i + 1) % n]
        a = math.atan2(py - y, px - x)
        b = math.atan2(ny - y, nx - x)
        for j in range(points):
            t = (j + 0.5) / points
            ring.append((x + radius * ((1 - t) * math.cos(a) + t * math.cos(b)),
                         y + radius * ((1 - t) * math.sin(a) + t * math.sin(b))))
    return ring


def beam():
    return k.ConcreteSection([(0.0, 0.0), (300.0, 0.0), (300.0, 500.0), (0.0, 500.0)], CONCRETE)


def box_girder():
    deck = [(1500, 0), (4500, 0), (5000, 2000), (6000, 2100), (6000, 2300), (0, 2300), (0, 2100), (1000, 2000)]
    void = [(1800, 250), (4200, 250), (4600, 1800), (1400, 1800)]
    section = k.ConcreteSection(rounded(deck, 60.0), CONCRETE)
    section.add_hole(rounded(void, 150.0, points=2))
    return section


def circle(vertices=256, radius=400.0):
    ring = [(radius * math.cos(2 * math.pi * i / vertices), radius * math.sin(2 * math.pi * i / vertices))
            for i in range(vertices)]
    return k.ConcreteSection(ring, CONCRETE)


def main():
    cases = [
        ("300 x 500, 5 x 16 mm", beam(),
         k.ZoneSpec(D.Bottom, k.DiameterCatalogue.full(), B500, k.MemberKind.beam(300.0, 450.0)), 1000.0),
        ("300 x 500, 6 layers 12 mm", beam(),
         k.ZoneSpec(D.Bottom, k.DiameterCatalogue([12]), B500, k.MemberKind.beam(300.0, 450.0),
                    lits=k.LitsSpec(6)), 3000.0),
        ("box girder, Parois", box_girder(),
         k.ZoneSpec(D.Top, k.DiameterCatalogue.full(), B500, k.MemberKind.slab(6000.0, 250.0),
                    mode=k.WallMode.Parois), 20000.0),
        ("256-gon, peripheral", circle(),
         k.ZoneSpec(D.Peripheral, k.DiameterCatalogue.full(), B500, k.MemberKind.column(3.0e6)), 6000.0),
    ]
    print(f"{'case':>28} {'vertices':>9} {'bars':>5} {'phi':>5} {'governing':>24} {'us/call':>8}")
    for name, section, zone, required in cases:
        result = section.place_zone(zone, required)
        bars = sum(layer.n_bars for layer in result.layers)
        vertices = len(section.outer) + sum(len(hole) for hole in section.holes)
        rate = best_rate(lambda: section.place_zone(zone, required))
        print(f"{name:>28} {vertices:9d} {bars:5d} {result.diameter:5.0f} {result.governing!r:>24} {1e6 / rate:8.1f}")


if __name__ == "__main__":
    main()
