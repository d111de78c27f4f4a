"""Queries of the N-M and bounded-strain diagrams at axial forces the section carries only with a
moment: what it carries at n lies between the planes of theta + pi and those of theta."""

import bisect
import math

import numpy as np
import pytest

import korval._korval as k

C30 = k.ConcreteMaterial.eurocode(30.0)
B500 = k.SteelMaterial.eurocode(500.0)
INF = math.inf


def beam(at):
    """300 x 500, three 20 mm bars at the bottom and two of 12 mm at the top."""
    s = k.ConcreteSection(at([(-150, -250), (150, -250), (150, 250), (-150, 250)]), C30)
    s.add_bar_array_dia(at([(-100, -200), (0, -200), (100, -200)]), 20.0, B500, True)
    s.add_bar_array_dia(at([(-100, 200), (100, 200)]), 12.0, B500, True)
    return s


def tee(at):
    """Web 300 x 600 with a flange 1300 x 150 on top; heavy bars at the bottom of the web."""
    s = k.ConcreteSection(at([(0, 0), (300, 0), (300, 600), (800, 600), (800, 750), (-500, 750), (-500, 600),
                              (0, 600)]), C30)
    s.add_bar_array(at([(50, 50), (150, 50), (250, 50)]), 1963.5, B500, True)
    s.add_bar_array(at([(-400, 700), (700, 700)]), 113.1, B500, True)
    return s


def ell(at):
    """Legs 600 long and 200 thick, bars along both."""
    s = k.ConcreteSection(at([(0, 0), (600, 0), (600, 200), (200, 200), (200, 600), (0, 600)]), C30)
    s.add_bar_array_dia(at([(50, 50), (300, 50), (550, 50), (550, 150), (50, 300), (50, 550), (150, 550)]), 25.0,
                        B500, True)
    return s


def circle(at):
    """A 32-gon of radius 300 with six 20 mm bars on a radius of 250."""
    s = k.ConcreteSection(at([(300 * math.cos(math.pi * i / 16), 300 * math.sin(math.pi * i / 16))
                              for i in range(32)]), C30)
    s.add_bar_array_dia(at([(250 * math.cos(math.pi * i / 3 + 0.2), 250 * math.sin(math.pi * i / 3 + 0.2))
                            for i in range(6)]), 20.0, B500, True)
    return s


def placed(make, x, y):
    """The section drawn with its gross centroid at (x, y)."""
    cx, cy = make(lambda points: points).gross_properties()[1:3]
    return make(lambda points: [(px - cx + x, py - cy + y) for px, py in points])


def theta_moment(ultimate, theta, reference):
    """The moment of an ultimate plane about `reference`, in the sense of `theta`: its component
    along (m_x, m_y) = (-cos theta, sin theta)."""
    m_x = ultimate.m_x - reference[1] * ultimate.n
    m_y = ultimate.m_y - reference[0] * ultimate.n
    return -math.cos(theta) * m_x + math.sin(theta) * m_y


def magnitude_answers(diagram, n, m):
    """capacity, utilization, delta_m and point_in_diagram of |m| against the interpolated
    magnitudes, the answers wherever the section carries n without a moment."""
    ns, ms = list(diagram.n), list(diagram.m)
    i = bisect.bisect_left(ns, n, 1) - 1  # the first segment whose upper end is at or above n
    t = (n - ns[i]) / (ns[i + 1] - ns[i]) if ns[i + 1] > ns[i] else 0.0
    capacity = ms[i] + t * (ms[i + 1] - ms[i])
    if capacity <= 0.0:
        ratio, margin = (0.0, 0.0) if m == 0.0 else (INF, INF)
    else:
        ratio, margin = (0.0 if m == 0.0 else abs(m) / capacity), abs(m) - capacity
    return capacity, ratio, margin, abs(m) <= capacity + 1e-9 * max(ms)


def answers(diagram, n, m):
    return diagram.capacity(n), diagram.utilization(n, m), diagram.delta_m(n, m), diagram.point_in_diagram(n, m)


# 60 axial forces across the diagram at every 30 degrees, for each kind of diagram; the
# ultimate planes of theta and theta + pi give the range [c-, c+] the section carries. The
# sampled diagram follows them within a percent of its largest moment: outside three
# percent of the range's edges, each query must side with them.
# Centred, the L and the circle carry zero moment nearly everywhere; about a far origin every
# section leaves it out over much of its range.
@pytest.mark.parametrize("make, where, least_without_zero", [
    (beam, (0.0, 0.0), 50), (tee, (0.0, 0.0), 200), (ell, (0.0, 0.0), 0), (circle, (0.0, 0.0), 0),
    (beam, (700.0, -400.0), 200), (tee, (700.0, -400.0), 200), (ell, (700.0, -400.0), 200),
    (circle, (700.0, -400.0), 200),
], ids=["rectangle", "T", "L", "circle", "rectangle-off-origin", "T-off-origin", "L-off-origin",
        "circle-off-origin"])
def test_queries_side_with_the_ultimate_planes_of_theta_and_theta_plus_pi(make, where, least_without_zero):
    section = placed(make, *where)
    gross = tuple(section.gross_properties()[1:3])
    thetas = [step * math.pi / 6.0 for step in range(12)]
    squash, tension = section.moment_interaction(0.0).n[[0, -1]]
    levels = np.linspace(squash, tension, 62)[1:-1]
    planes = {}
    for step, theta in enumerate(thetas):
        for n in levels:
            try:
                planes[step, n] = section.ultimate_bending(theta, n)
            except k.KorvalError:  # beyond what the planes of this angle reach
                planes[step, n] = None
    counts = {"zero carried": 0, "zero not carried": 0}
    for kind in ("nm", "bounded"):
        reference = (0.0, 0.0) if kind == "nm" else gross
        for step, theta in enumerate(thetas):
            diagram = section.moment_interaction(theta) if kind == "nm" else section.bounded_strain_interaction(theta)
            largest = max(diagram.m)
            margin = 0.03 * largest
            for n in levels:
                if not diagram.n[0] <= n <= diagram.n[-1]:
                    continue
                upper, lower = planes[step, n], planes[(step + 6) % 12, n]
                if upper is None or lower is None:
                    continue
                c_plus, c_minus = theta_moment(upper, theta, reference), theta_moment(lower, theta, reference)
                probes = (0.0, 0.4 * largest, -0.4 * largest, 1.5 * largest, c_plus, c_minus)
                where_is = (kind, round(math.degrees(theta)), n)
                if c_minus < -margin and c_plus > margin:
                    counts["zero carried"] += 1
                    for m in probes:
                        assert answers(diagram, n, m) == magnitude_answers(diagram, n, m), where_is
                elif c_minus > margin or c_plus < -margin:
                    counts["zero not carried"] += 1
                    assert diagram.capacity(n) == pytest.approx(c_plus, abs=0.01 * largest), where_is
                    outside = [0.0, c_plus + margin, c_minus - margin]
                    inside = [0.5 * (c_plus + c_minus)]
                    if c_plus - c_minus > 2.0 * margin:
                        inside += [c_plus - margin, c_minus + margin]
                    for m in outside:
                        _, ratio, delta, within = answers(diagram, n, m)
                        assert ratio > 1.0 and delta > 0.0 and not within, (where_is, m)
                    for m in inside:
                        _, ratio, delta, within = answers(diagram, n, m)
                        assert ratio <= 1.0 and delta <= 0.0 and within, (where_is, m)
    assert counts["zero carried"] > 200 and counts["zero not carried"] >= least_without_zero, counts
