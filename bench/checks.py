"""Milliseconds per call of each section check: shear (with its 256-strip web scan),
principal tension, fatigue, cover zone, brittle failure and pivot 3.

Run: .venv/bin/python bench/checks.py [calls]
Sections: a 300 x 600 beam of C30 with 4 phi 20 at 50 mm and a tendon, and a
40-vertex box girder (24-vertex outline with cantilevers and haunches, 16-vertex
void) with bars in both slabs and four tendons in the bottom slab. Goals: shear under
5 ms on the box girder, every other check under 1 ms. Everything runs on the calling
thread.
"""

import sys
import time

import korval as k

C30 = k.ConcreteMaterial.eurocode(30.0)
C40 = k.ConcreteMaterial.eurocode(40.0)
B500 = k.SteelMaterial.eurocode(500.0)
STRAND = k.StrandMaterial.eurocode(1640.0, 1860.0)


def beam():
    section = k.ConcreteSection([(0.0, 0.0), (300.0, 0.0), (300.0, 600.0), (0.0, 600.0)], C30)
    section.add_bar_array_dia([(50.0, 50.0), (116.67, 50.0), (183.33, 50.0), (250.0, 50.0)], 20.0, B500)
    section.add_tendon(150.0, 120.0, 600.0, STRAND)
    return section


def box_girder():
    # Deck 6000 wide, 2000 deep; webs 400; cantilever tips 250 thick thickening to 450.
    outline = [
        (-3000.0, 2000.0), (-3000.0, 1750.0), (-2500.0, 1700.0), (-2000.0, 1650.0), (-1700.0, 1550.0),
        (-1600.0, 1400.0), (-1550.0, 1000.0), (-1500.0, 600.0), (-1450.0, 250.0), (-1400.0, 100.0),
        (-1300.0, 0.0), (0.0, 0.0), (1300.0, 0.0), (1400.0, 100.0), (1450.0, 250.0), (1500.0, 600.0),
        (1550.0, 1000.0), (1600.0, 1400.0), (1700.0, 1550.0), (2000.0, 1650.0), (2500.0, 1700.0),
        (3000.0, 1750.0), (3000.0, 2000.0), (0.0, 2000.0),
    ]
    void = [
        (-1000.0, 300.0), (0.0, 250.0), (1000.0, 300.0), (1080.0, 380.0), (1100.0, 600.0), (1130.0, 1000.0),
        (1160.0, 1400.0), (1180.0, 1550.0), (1050.0, 1700.0), (0.0, 1750.0), (-1050.0, 1700.0),
        (-1180.0, 1550.0), (-1160.0, 1400.0), (-1130.0, 1000.0), (-1100.0, 600.0), (-1080.0, 380.0),
    ]
    assert len(outline) + len(void) == 40
    section = k.ConcreteSection(outline, C40)
    section.add_hole(void)
    section.add_bar_array_dia([(x, 1920.0) for x in range(-2800, 2801, 200)], 16.0, B500)
    section.add_bar_array_dia([(x, 80.0) for x in range(-1200, 1201, 150)], 20.0, B500)
    section.add_tendon_array([(-900.0, 150.0), (-300.0, 130.0), (300.0, 130.0), (900.0, 150.0)], 2800.0, STRAND,
                             duct_dia=100.0)
    return section


def checks(section, state, action):
    n, m_x, m_y = action
    return {
        "shear": lambda: section.shear(300e3, n_ed=-200e3, asw_s=1.0, m_ed=abs(m_x)),
        "shear_prestressed": lambda: section.shear_prestressed(300e3, state, asw_s=1.0),
        "principal_tensile": lambda: section.principal_tensile(300e3, -200e3),
        "fatigue": lambda: section.fatigue(n, m_x, m_y, state, "tous"),
        "cover_zone": lambda: section.cover_zone(n, m_x, m_y, state, 0.0, 1.0),
        "brittle_failure": lambda: section.brittle_failure(state),
        "pivot3": lambda: section.pivot3(0.0, 0.0, state),
    }


def ms_per_call(action, calls):
    action()  # first call outside the timing
    start = time.perf_counter()
    for _ in range(calls):
        action()
    return (time.perf_counter() - start) * 1000.0 / calls


def main():
    calls = int(sys.argv[1]) if len(sys.argv) > 1 else 1000
    cases = [
        ("J1 beam", beam(), k.PrestressState.uniform(1, 1000.0, 1.0), (0.0, -60e6, 0.0)),
        ("box girder (40 vertices)", box_girder(), k.PrestressState.uniform(4, 1100.0, 1.0), (0.0, -8e9, 0.0)),
    ]
    for name, section, state, action in cases:
        print(f"{name}: ms per call over {calls} calls")
        for check, run in checks(section, state, action).items():
            print(f"  {check:20s} {ms_per_call(run, calls):8.3f}")


if __name__ == "__main__":
    main()
