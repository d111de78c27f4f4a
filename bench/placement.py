"""Bar placement in a zone: microseconds per `ConcreteSection.place_zone` call.

Run: .venv/bin/python bench/placement.py
Cases: the 300 x 500 beam with five 16 mm bottom bars and with six layers of 12 mm; a box
girder of 40 vertices (deck and void with rounded corners) with top bars on both faces of
the walls (`Parois`); bars all round a 256-vertex circle of radius 400. The goal is under
1 ms per call; the interpreter lock is released for each call.

Bars all round outlines where equal steps do not keep clear, so that the placement walks
past what blocks them: a hexagonal pier with a duct under its lower corner (36 x 16 mm), a
box girder with three ducts in its bottom slab (120 x 16 mm), an L whose 180 mm leg holds
bars on one face only (23 x 20 mm) and a T with a 160 mm flange (25 x 12 mm). A refused
case prints its message and the time it takes to refuse.
"""

import math

import korval as k
from rc_section import best_rate  # the same timing as the section benchmarks

CONCRETE = k.ConcreteMaterial.eurocode(30.0)
B500 = k.SteelMaterial.eurocode(500.0)
STRAND = k.StrandMaterial.eurocode(1640.0, 1860.0)
D = k.Disposition
NO_AS_MIN = k.MemberKind.beam(0.0, 450.0)  # the area asked is placed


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


def with_ducts(section, ducts, bore):
    for x, y in ducts:
        section.add_tendon(x, y, 1000.0, STRAND, duct_dia=bore)
    return section


def hexagonal_pier():
    corners = [(500 * math.cos(math.radians(30 + 60 * i)), 500 * math.sin(math.radians(30 + 60 * i)))
               for i in range(6)]
    return with_ducts(k.ConcreteSection(corners, CONCRETE), [(0.0, -330.0)], 80.0)


def box_girder_with_ducts():
    deck = [(-1500, 0), (1500, 0), (1750, 1750), (2500, 1800), (2500, 2000), (-2500, 2000), (-2500, 1800),
            (-1750, 1750)]
    section = k.ConcreteSection(deck, CONCRETE)
    section.add_hole([(-1250, 250), (1250, 250), (1450, 1550), (-1450, 1550)])
    return with_ducts(section, [(-600.0, 125.0), (0.0, 110.0), (600.0, 125.0)], 90.0)


def peripheral(phi, rules=None):
    return k.ZoneSpec(D.Peripheral, k.DiameterCatalogue([phi]), B500, NO_AS_MIN, rules=rules)


def bars(n, phi):
    return n * math.pi * phi * phi / 4 * (1 - 1e-9)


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
        ("hexagon, duct, 36", hexagonal_pier(), peripheral(16.0, k.PlacementRules(cover=40.0, link_dia=10.0)),
         bars(36, 16.0)),
        ("box girder, ducts, 120", box_girder_with_ducts(), peripheral(16.0), bars(120, 16.0)),
        ("L, 180 mm leg, 23", k.ConcreteSection([(0, 0), (900, 0), (900, 180), (250, 180), (250, 500), (0, 500)],
                                                CONCRETE),
         peripheral(20.0, k.PlacementRules(cover=50.0, link_dia=10.0, d_g=32.0)), bars(23, 20.0)),
        ("T, 160 mm flange, 25", k.ConcreteSection([(325, 0), (575, 0), (575, 640), (900, 640), (900, 800), (0, 800),
                                                    (0, 640), (325, 640)], CONCRETE),
         peripheral(12.0, k.PlacementRules(cover=50.0, link_dia=10.0, d_g=32.0)), bars(25, 12.0)),
    ]
    print(f"{'case':>28} {'vertices':>9} {'bars':>5} {'phi':>5} {'governing':>24} {'us/call':>8}")
    for name, section, zone, required in cases:
        vertices = len(section.outer) + sum(len(hole) for hole in section.holes)

        def place():
            try:
                return section.place_zone(zone, required)
            except k.KorvalError as error:
                return error

        result = place()
        rate = best_rate(place)
        if isinstance(result, k.KorvalError):
            print(f"{name:>28} {vertices:9d} {'refused: ' + str(result)[-48:]:>60} {1e6 / rate:8.1f}")
            continue
        count = sum(layer.n_bars for layer in result.layers)
        print(f"{name:>28} {vertices:9d} {count:5d} {result.diameter:5.0f} {result.governing!r:>24} {1e6 / rate:8.1f}")


if __name__ == "__main__":
    main()
