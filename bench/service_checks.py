"""Service checks and combinations: time per call.

Run: .venv/bin/python bench/service_checks.py
The stated beam (300 x 600, C30/37, 4 phi 20 at 50 mm, sagging 150 kNm) and a 64-gon of
radius 300 with 12 bars; `sls_stress` cracked and uncracked, `crack_width_section`
(cracked state, outline clipped at the effective depth), and the combination of a deck
of 20 efforts in four groups. Everything runs on the calling thread.
"""

import math

from rc_section import best_rate  # the sibling benchmark's timing loop

import korval as k

C30 = k.ConcreteMaterial.eurocode(30.0)
B500 = k.SteelMaterial.eurocode(500.0)


def beam():
    section = k.ConcreteSection([(0.0, 0.0), (300.0, 0.0), (300.0, 600.0), (0.0, 600.0)], C30)
    section.add_bar_array_dia([(50.0 + i * 200.0 / 3.0, 50.0) for i in range(4)], 20.0, B500)
    return section, (0.0, -1.5e8, 0.0)


def polygon():
    ring = [(300.0 * math.cos(2 * math.pi * i / 64), 300.0 * math.sin(2 * math.pi * i / 64)) for i in range(64)]
    section = k.ConcreteSection(ring, C30)
    bars = [(250.0 * math.cos(2 * math.pi * i / 12), 250.0 * math.sin(2 * math.pi * i / 12)) for i in range(12)]
    section.add_bar_array_dia(bars, 25.0, B500)
    return section, (0.0, -2.0e8, 0.0)


def deck():
    made = k.Sollicitation("bench")
    for limit_state in ("elu", "els_char", "els_freq", "els_qp"):
        made.add_action("G", m_x=-1e8, limit_state=limit_state)
        made.add_action("P", n=-1e6, limit_state=limit_state, rho=0.5)
        for i in range(3):
            made.add_action("Q", m_x=-1e7 * (i + 1), limit_state=limit_state, label=f"Q{i}")
    return made


def microseconds(action):
    return 1e6 / best_rate(action)


def main():
    print(f"{'section':>18} {'sls cracked us':>15} {'sls uncracked us':>17} {'crack width us':>15} {'w_k mm':>8}")
    for name, (section, action) in (("beam 300 x 600", beam()), ("64-gon, 12 bars", polygon())):
        cracked = microseconds(lambda: section.sls_stress(*action))
        uncracked = microseconds(lambda: section.sls_stress(*action, cracked=False))
        width = microseconds(lambda: section.crack_width_section(*action))
        w_k = section.crack_width_section(*action).w_k
        print(f"{name:>18} {cracked:15.1f} {uncracked:17.1f} {width:15.1f} {w_k:8.4f}")
    made = deck()
    count = len(made.combine())
    print(f"combine: {count} combinations from 20 efforts in {microseconds(made.combine):.1f} us")


if __name__ == "__main__":
    main()
