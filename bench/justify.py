"""Justification of a section under a deck of combinations.

Run: .venv/bin/python bench/justify.py
Sections: the 300 x 600 beam (C30, 4 phi 20 at d = 550) and a prestressed box girder
(2400 x 1400 with a 1800 x 900 void, C40, 40 phi 16 bars along the faces, 8 bonded strands of
1500 mm^2 at 1100 MPa, passed as `prestress`, their action on the concrete the service group's P
effort). Decks: 100 combinations, 50 ELU and 50 characteristic ELS, each with its own axial
force, and 1000 (500 + 500) for growth.
Timed: the whole justification, the ELU half and the ELS half alone (per-verdict times), and
one `biaxial` diagram at the same n and angle count as an ELU verdict. Each worker count runs
in its own process (the pool's size is read from OMP_NUM_THREADS at start-up).
"""

import os
import sys

import korval as k
from by_workers import best_time, report_by_workers  # shared with the sibling benchmarks


def beam():
    section = k.ConcreteSection([(-150, -300), (150, -300), (150, 300), (-150, 300)], k.ConcreteMaterial.eurocode(30))
    section.add_bar_array_dia([(-100.0 + i * 200.0 / 3, -250.0) for i in range(4)], 20.0,
                              k.SteelMaterial.eurocode(500))
    return section, None, 1.0


def box_girder():
    b, h, t_w, t_f = 2400.0, 1400.0, 300.0, 250.0
    x0, y0 = -b / 2, -h / 2  # the centroid at the origin, where the diagrams are measured from
    section = k.ConcreteSection([(x0, y0), (x0 + b, y0), (x0 + b, y0 + h), (x0, y0 + h)],
                                k.ConcreteMaterial.eurocode(40))
    section.add_hole([(x0 + t_w, y0 + t_f), (x0 + b - t_w, y0 + t_f), (x0 + b - t_w, y0 + h - t_f),
                      (x0 + t_w, y0 + h - t_f)])
    steel = k.SteelMaterial.eurocode(500)
    bars = [(x0 + 60.0 + i * (b - 120.0) / 11, y0 + y) for i in range(12) for y in (60.0, h - 60.0)]
    bars += [(x0 + x, y0 + 60.0 + j * (h - 120.0) / 9) for j in range(1, 9) for x in (60.0, b - 60.0)]
    section.add_bar_array_dia(bars, 16.0, steel)
    strand = k.StrandMaterial.eurocode(1640.0, 1860.0)
    for x in (100.0, 200.0, b - 200.0, b - 100.0):
        for y in (120.0, 220.0):
            section.add_tendon(x0 + x, y0 + y, 1500.0, strand)
    return section, k.PrestressState.uniform(8, 1100.0, 1.0), 12.0


def deck(count, scale, kinds=("elu", "els_char"), prestress=None):
    """`count` combinations split over `kinds`, each a pre-weighted G with its own n (compression).
    With `prestress` (the tendons' action on the concrete, about the gross centroid) the service
    group holds it as its one pre-weighted P effort, which each G pairs with."""
    d = k.Sollicitation("bench")  # about the gross centroid
    per_kind = count // len(kinds)
    for limit_state in kinds:
        for i in range(per_kind):
            n = -scale * 2e4 * i
            d.add_action("G", n, -scale * (6e7 + 1e6 * i), 0.0, limit_state=limit_state, pre_weighted=True)
        if prestress is not None and limit_state.startswith("els"):
            d.add_action("P", *prestress, limit_state=limit_state, pre_weighted=True)
    return d



def measure():
    """Prints one line per run: name, milliseconds."""
    for name, make in (("beam", beam), ("box", box_girder)):
        section, state, scale = make()
        # The service verdicts read the prestress from the deck: minus the tendons' pull, about
        # the origin, which is the box girder's gross centroid.
        on_concrete = None if state is None else [-c for c in section.prestress_isostatic_action(state)]
        for count in (100, 1000):
            repeats = 3 if count == 100 else 1
            whole = deck(count, scale, prestress=on_concrete)
            elu = deck(count // 2, scale, ("elu",), prestress=on_concrete)
            els = deck(count // 2, scale, ("els_char",), prestress=on_concrete)
            run = lambda d: section.justify(d, prestress=state)
            print(f"{name} {count} total\t{best_time(lambda: run(whole), repeats):.3f}")
            print(f"{name} {count} per ELU verdict\t{best_time(lambda: run(elu), repeats) / (count // 2):.3f}")
            print(f"{name} {count} per ELS verdict\t{best_time(lambda: run(els), repeats) / (count // 2):.3f}")
        n = deck(100, scale).combine()[10].n
        print(f"{name} one biaxial diagram\t{best_time(lambda: section.biaxial(n, n_points=24), 5):.3f}")


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--measure":
        measure()
        return
    workers = sorted({1, os.cpu_count()})
    report_by_workers(__file__, workers, decimals=3)


if __name__ == "__main__":
    main()
