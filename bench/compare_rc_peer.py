"""korval's ultimate bending against a peer package (concreteproperties, from PyPI).

The peer is installed for this comparison only and used as a black box through its
public interface; korval never depends on it. Same section as the closed-form test:
300 x 500 of f_cd = 20 MPa with three bars of 100 pi mm^2 at y = 50 (f_yd = 500 / 1.15,
horizontal plateau), both stress blocks, no axial force. The peer represents each bar
by a polygon and the parabola by `n_points` straight pieces, so its figures approach
the closed forms as `n_points` and the bar polygon grow.

Run: .venv/bin/pip install concreteproperties
     .venv/bin/python bench/compare_rc_peer.py
"""

import math
import time

import korval

F_CD, F_YD, BAR_AREA = 20.0, 500.0 / 1.15, 100.0 * math.pi
BARS = [(50.0, 50.0), (150.0, 50.0), (250.0, 50.0)]


def closed_form(fill, depth):
    force = 3 * BAR_AREA * F_YD
    return force * (450.0 - depth * force / (fill * 300.0 * F_CD))


def ours(law):
    section = korval.ConcreteSection([(0.0, 0.0), (300.0, 0.0), (300.0, 500.0), (0.0, 500.0)],
                                     korval.ConcreteMaterial.eurocode(30.0, law=law))
    section.add_bar_array(BARS, BAR_AREA, korval.SteelMaterial.eurocode(500.0))
    start = time.perf_counter()
    result = section.ultimate_bending(0.0, 0.0)
    # m_x about the origin is negative here (compression at the top): compare magnitudes.
    return result.m_rd, result.d_n, time.perf_counter() - start


def peer(law, n_points=200, bar_sides=64):
    from concreteproperties.concrete_section import ConcreteSection
    from concreteproperties.material import Concrete, SteelBar
    from concreteproperties.pre import add_bar
    from concreteproperties import stress_strain_profile as ssp
    from sectionproperties.pre.library.primitive_sections import rectangular_section

    if law == "parabola":
        ultimate = ssp.EurocodeParabolicUltimate(compressive_strength=F_CD, compressive_strain=0.002,
                                                 ultimate_strain=0.0035, n=2.0, n_points=n_points)
    else:
        # alpha * f_c over gamma * d_n: alpha = 1, gamma = 0.8 with f_c = f_cd.
        ultimate = ssp.RectangularStressBlock(compressive_strength=F_CD, alpha=1.0, gamma=0.8, ultimate_strain=0.0035)
    concrete = Concrete("C30", 2.4e-6, ssp.ConcreteLinear(elastic_modulus=32836.57), "lightgrey", ultimate, 2.9)
    steel = SteelBar("B500", 7.85e-6, ssp.SteelElasticPlastic(yield_strength=F_YD, elastic_modulus=200000.0,
                                                               fracture_strain=0.05), "grey")
    geometry = rectangular_section(d=500.0, b=300.0, material=concrete)
    for x, y in BARS:
        geometry = add_bar(geometry, BAR_AREA, steel, x, y, bar_sides)
    start = time.perf_counter()
    result = ConcreteSection(geometry).ultimate_bending_capacity(theta=0.0, n=0.0)
    return abs(result.m_x), result.d_n, time.perf_counter() - start


def main():
    print(f"{'law':>9} {'closed form':>14} {'korval':>14} {'rel':>9} {'peer':>14} {'rel':>9} "
          f"{'korval ms':>10} {'peer ms':>9}")
    for law, fill, depth in (("parabola", 17 / 21, 99 / 238), ("block", 0.8, 0.4)):
        exact = closed_form(fill, depth)
        m_ours, _, t_ours = ours(law)
        m_peer, _, t_peer = peer(law)
        print(f"{law:>9} {exact:14.6e} {m_ours:14.6e} {m_ours / exact - 1:9.1e} {m_peer:14.6e} "
              f"{m_peer / exact - 1:9.1e} {t_ours * 1e3:10.2f} {t_peer * 1e3:9.1f}")


if __name__ == "__main__":
    main()
