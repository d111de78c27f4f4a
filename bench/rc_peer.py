"""korval's capacity diagrams against a peer package (concreteproperties, from PyPI).

The peer is installed for this comparison only and used as a black box through its public
interface; korval never depends on it.

Section: 400 x 600 centred at the origin (so both packages take moments about the same
point), C30 parabola-rectangle (f_cd 20, eps_c2 0.002, eps_cu2 0.0035, n 2, no tension) and
4 + 4 confined 25 mm B500 bars (f_yd = 500 / 1.15, elastic-perfectly plastic) at y = -+250.
The peer uses the same parabola-rectangle as its service law, so its moment-curvature
curve follows the same concrete law as korval's.

The peer counts an axial compression positive; its forces are printed with korval's sign
(tension positive). The peer models each bar as a polygon cut out of the concrete; korval keeps the concrete at
the bars (point areas on top of the gross outline). Both are shown: "korval" is the section
as korval models it, "korval, bars cut" adds a void of each bar's polygon to the outline so
that both packages integrate the same section.

Runs: the N-M diagram at theta = 0, moment-curvature at N = 0, and the biaxial diagram at
N = 0 (report only).

Run: .venv/bin/pip install concreteproperties
     .venv/bin/python bench/rc_peer.py
"""

import math
import time

import numpy as np

import korval

F_CD, F_YD, E_S = 20.0, 500.0 / 1.15, 200000.0
DIA = 25.0
BAR_AREA = math.pi * DIA * DIA / 4.0
BARS = [(x, y) for y in (-250.0, 250.0) for x in (-150.0, -50.0, 50.0, 150.0)]
BAR_SIDES = 32
NM_POINTS = 24


def timed(action, repeats=3):
    """The result of `action` and its best time over `repeats` runs, in seconds."""
    best, result = math.inf, None
    for _ in range(repeats):
        start = time.perf_counter()
        result = action()
        best = min(best, time.perf_counter() - start)
    return result, best


def bar_polygon(x, y):
    """The peer's bar: a regular polygon of BAR_SIDES sides with the bar's area."""
    radius = math.sqrt(2.0 * BAR_AREA / (BAR_SIDES * math.sin(2.0 * math.pi / BAR_SIDES)))
    return [(x + radius * math.cos(2.0 * math.pi * i / BAR_SIDES), y + radius * math.sin(2.0 * math.pi * i / BAR_SIDES))
            for i in range(BAR_SIDES)]


def ours(bars_cut=False):
    concrete = korval.ConcreteMaterial.eurocode(30.0)
    section = korval.ConcreteSection([(-200.0, -300.0), (200.0, -300.0), (200.0, 300.0), (-200.0, 300.0)], concrete)
    section.add_bar_array(BARS, BAR_AREA, korval.SteelMaterial.eurocode(500.0), True)
    if bars_cut:
        for x, y in BARS:
            section.add_hole(bar_polygon(x, y))
    return section


def peer_section():
    from concreteproperties import stress_strain_profile as ssp
    from concreteproperties.concrete_section import ConcreteSection
    from concreteproperties.material import Concrete, SteelBar
    from concreteproperties.pre import add_bar
    from sectionproperties.pre.library.primitive_sections import rectangular_section

    parabola = ssp.EurocodeParabolicUltimate(compressive_strength=F_CD, compressive_strain=0.002,
                                             ultimate_strain=0.0035, n=2.0, n_points=50)
    service = ssp.ConcreteServiceProfile(strains=parabola.strains, stresses=parabola.stresses, ultimate_strain=0.0035)
    concrete = Concrete(name="C30", density=2.4e-6, stress_strain_profile=service, colour="lightgrey",
                        ultimate_stress_strain_profile=parabola, flexural_tensile_strength=2.9)
    bars = ssp.SteelElasticPlastic(yield_strength=F_YD, elastic_modulus=E_S, fracture_strain=0.05)
    steel = SteelBar(name="B500", density=7.85e-6, stress_strain_profile=bars, colour="grey")
    geometry = rectangular_section(d=600.0, b=400.0, material=concrete).shift_section(x_offset=-200.0,
                                                                                      y_offset=-300.0)
    for x, y in BARS:
        geometry = add_bar(geometry, BAR_AREA, steel, x, y, BAR_SIDES)
    return ConcreteSection(geometry)


def rel(a, b):
    return a / b - 1.0


def compare_nm(peer):
    print("N-M diagram, theta = 0")
    peer_result, t_peer = timed(lambda: peer.moment_interaction_diagram(theta=0.0, n_points=NM_POINTS,
                                                                        progress_bar=False), repeats=1)
    diagram, t_ours = timed(lambda: ours().moment_interaction(0.0, n_points=NM_POINTS))
    print(f"  time: korval {t_ours * 1e3:.2f} ms ({len(diagram.n)} points), peer {t_peer * 1e3:.0f} ms "
          f"({len(peer_result.results)} points), ratio {t_peer / t_ours:.0f}x")
    print(f"  {'d_n mm':>8} {'N kN':>10} {'peer kNm':>10} {'korval kNm':>11} {'rel':>8} {'bars cut':>10} {'rel':>8}")
    largest = max(math.hypot(p.m_x, p.m_y) for p in peer_result.results)
    worst = [0.0, 0.0]
    for point in peer_result.results:
        if not 0.0 < point.d_n < 600.0:
            continue  # the neutral axis outside the section
        n = -point.n  # the peer counts compression positive
        m_peer = math.hypot(point.m_x, point.m_y)
        m_ours = ours().ultimate_bending(0.0, n).m_rd
        m_cut = ours(True).ultimate_bending(0.0, n).m_rd
        if m_peer < 1e-6 * largest:
            # The tension end, where both moments vanish: a relative figure means nothing.
            print(f"  {point.d_n:8.1e} {n / 1e3:10.1f} {m_peer / 1e6:10.2f} {m_ours / 1e6:11.2f} {'-':>8} "
                  f"{m_cut / 1e6:10.2f} {'-':>8}")
            continue
        worst = [max(worst[0], abs(rel(m_ours, m_peer))), max(worst[1], abs(rel(m_cut, m_peer)))]
        print(f"  {point.d_n:8.1f} {n / 1e3:10.1f} {m_peer / 1e6:10.2f} {m_ours / 1e6:11.2f} "
              f"{rel(m_ours, m_peer):8.1e} {m_cut / 1e6:10.2f} {rel(m_cut, m_peer):8.1e}")
    print(f"  largest |rel|: korval {worst[0]:.2e}, bars cut {worst[1]:.2e}")
    peer_bending = peer.ultimate_bending_capacity(theta=0.0, n=0.0)
    m_peer = math.hypot(peer_bending.m_x, peer_bending.m_y)
    m_ours, m_cut = ours().ultimate_bending(0.0, 0.0).m_rd, ours(True).ultimate_bending(0.0, 0.0).m_rd
    print(f"  pure bending: peer {m_peer / 1e6:.3f} kNm, korval {m_ours / 1e6:.3f} ({rel(m_ours, m_peer):.1e}), "
          f"bars cut {m_cut / 1e6:.3f} ({rel(m_cut, m_peer):.1e})")
    return t_peer / t_ours


def compare_moment_curvature(peer):
    print("moment-curvature, N = 0")
    peer_result, t_peer = timed(lambda: peer.moment_curvature_analysis(theta=0.0, n=0.0, progress_bar=False),
                                repeats=1)
    curve, t_ours = timed(lambda: ours().moment_curvature(0.0, 0.0, steps=40))
    kappa_peer = np.asarray(peer_result.kappa)
    m_peer = np.hypot(np.asarray(peer_result.m_x), np.asarray(peer_result.m_y))
    print(f"  time: korval {t_ours * 1e3:.2f} ms ({len(curve.kappa)} points), peer {t_peer * 1e3:.0f} ms "
          f"({len(kappa_peer)} points), ratio {t_peer / t_ours:.0f}x")
    print(f"  ultimate curvature: korval {curve.kappa_ult:.4e} 1/mm, peer's last point {kappa_peer[-1]:.4e} 1/mm")
    # At the peer's own curvatures, read on fine korval curves (steps of kappa_ult / 4000),
    # so that neither side's interpolation enters the figures.
    fine, fine_cut = ours().moment_curvature(0.0, 0.0, steps=4000), ours(True).moment_curvature(0.0, 0.0, steps=4000)
    print(f"  {'kappa 1/mm':>12} {'peer kNm':>10} {'korval kNm':>11} {'rel':>8} {'bars cut':>10} {'rel':>8}")
    worst = [0.0, 0.0]
    for kappa, m_p in zip(kappa_peer, m_peer):
        if kappa == 0.0 or kappa > curve.kappa_ult:
            continue
        m_o, m_c = fine.moment_at(kappa), fine_cut.moment_at(kappa)
        worst = [max(worst[0], abs(rel(m_o, m_p))), max(worst[1], abs(rel(m_c, m_p)))]
        print(f"  {kappa:12.4e} {m_p / 1e6:10.2f} {m_o / 1e6:11.2f} {rel(m_o, m_p):8.1e} {m_c / 1e6:10.2f} "
              f"{rel(m_c, m_p):8.1e}")
    print(f"  largest |rel| at common curvatures: korval {worst[0]:.2e}, bars cut {worst[1]:.2e}")
    return t_peer / t_ours


def compare_biaxial(peer):
    print("biaxial diagram, N = 0 (report only)")
    peer_result, t_peer = timed(lambda: peer.biaxial_bending_diagram(n=0.0, n_points=24, progress_bar=False),
                                repeats=1)
    diagram, t_ours = timed(lambda: ours().biaxial(0.0, n_points=24))
    print(f"  time: korval {t_ours * 1e3:.2f} ms, peer {t_peer * 1e3:.0f} ms, ratio {t_peer / t_ours:.0f}x")
    # Each peer point against korval's capacity along the same ray (the polygon is symmetric
    # in both axes, so the peer's sign convention does not matter).
    points = [(p.m_x, p.m_y) for p in peer_result.results if math.hypot(p.m_x, p.m_y) > 0.0]
    for name, polygon in (("korval", diagram), ("bars cut", ours(True).biaxial(0.0, n_points=24))):
        ratios = [polygon.utilization(m_x, m_y) for m_x, m_y in points]
        print(f"  peer points on the {name} polygon: utilization from {min(ratios):.4f} to {max(ratios):.4f}")


def main():
    peer = peer_section()
    nm = compare_nm(peer)
    mc = compare_moment_curvature(peer)
    compare_biaxial(peer)
    print(f"speed ratios (target >= 100x): N-M {nm:.0f}x, moment-curvature {mc:.0f}x")


if __name__ == "__main__":
    main()
