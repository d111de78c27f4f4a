"""One strain-plane resultant and one ultimate bending solve of a concrete section.

Run: .venv/bin/python bench/rc_section.py
Sections: a centred 400 x 600 rectangle with 4 + 4 confined 25 mm bars, and a 64-gon of
radius 300 with 12 bars on a radius of 250. Everything runs on the calling thread.
"""

import math
import time

import korval as k

C30 = k.ConcreteMaterial.eurocode(30.0)
B500 = k.SteelMaterial.eurocode(500.0)


def rectangle_section():
    section = k.ConcreteSection([(-200.0, -300.0), (200.0, -300.0), (200.0, 300.0), (-200.0, 300.0)], C30)
    xs = (-150.0, -50.0, 50.0, 150.0)
    section.add_bar_array_dia([(x, -250.0) for x in xs], 25.0, B500, True)
    section.add_bar_array_dia([(x, 250.0) for x in xs], 25.0, B500, True)
    return section


def polygon_section():
    ring = [(300.0 * math.cos(2 * math.pi * i / 64), 300.0 * math.sin(2 * math.pi * i / 64)) for i in range(64)]
    section = k.ConcreteSection(ring, C30)
    bars = [(250.0 * math.cos(2 * math.pi * i / 12), 250.0 * math.sin(2 * math.pi * i / 12)) for i in range(12)]
    section.add_bar_array_dia(bars, 25.0, B500, True)
    return section


def best_rate(action, seconds=1.0):
    """Calls per second: the best of five runs of about `seconds` / 5 each."""
    best = 0.0
    for _ in range(5):
        count, start = 0, time.perf_counter()
        while (elapsed := time.perf_counter() - start) < seconds / 5:
            action()
            count += 1
        best = max(best, count / elapsed)
    return best


def main():
    print(f"{'section':>22} {'section_forces /s':>18} {'us/plane':>9} {'ultimate_bending ms':>20} {'m_rd kNm':>9}")
    for name, section in (("400 x 600, 8 bars", rectangle_section()), ("64-gon, 12 bars", polygon_section())):
        # A bending plane that crosses every break strain of the parabola-rectangle.
        forces = best_rate(lambda: section.section_forces(-0.001, 0.0, 1.5e-5))
        ultimate = best_rate(lambda: section.ultimate_bending(0.0, 0.0), seconds=2.0)
        m_rd = section.ultimate_bending(0.0, 0.0).m_rd
        print(f"{name:>22} {forces:18.0f} {1e6 / forces:9.1f} {1e3 / ultimate:20.2f} {m_rd / 1e6:9.1f}")


if __name__ == "__main__":
    main()
