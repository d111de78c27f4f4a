"""Queries of the N-M and bounded-strain diagrams: what a section carries at n, in the sense of
theta, lies between the planes of theta + pi and those of theta."""

import math

import numpy as np
import pytest

import korval._korval as k

C30 = k.ConcreteMaterial.eurocode(30.0)
B500 = k.SteelMaterial.eurocode(500.0)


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


def largest_moment(diagram):
    return max(np.abs(diagram.m).max(), np.abs(diagram.m_min).max())


def answers(diagram, n, m):
    return diagram.utilization(n, m), diagram.delta_m(n, m), diagram.point_in_diagram(n, m)


def reading(c_plus, c_minus, m):
    """The ratio and margin of m against [c-, c+] as the queries read them: from zero where the
    range holds it, else from its middle; and the edge they are measured against."""
    if c_minus <= 0.0 <= c_plus:
        edge = c_plus if m >= 0.0 else -c_minus
        return abs(m) / edge, abs(m) - edge, edge
    middle, half = 0.5 * (c_plus + c_minus), 0.5 * (c_plus - c_minus)
    return abs(m - middle) / half, abs(m - middle) - half, half


# The axial forces of each diagram: 40 across its range and 7 in the last percent at each end.
FRACTIONS = np.concatenate([np.linspace(0.0, 1.0, 42)[1:-1], np.linspace(0.0, 0.01, 8)[1:],
                            1.0 - np.linspace(0.0, 0.01, 8)[1:]])


# Both diagrams at every 30 degrees (120 points: N-M's default 30 samples its partially
# compressed range coarser than the 0.5 % asked of the reading); the ultimate planes of theta
# and theta + pi give the range [c-, c+] the section carries in the sense of theta. Both edges
# follow them within 0.5 % of the diagram's largest moment, every query sides with them
# beyond that, and a moment 2 % of it past either edge is outside.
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
    counts = {"zero carried": 0, "zero not carried": 0, "ends": 0}
    planes = {}

    def ultimate(step, n):
        if (step, n) not in planes:
            try:
                planes[step, n] = section.ultimate_bending(thetas[step], n)
            except k.KorvalError:  # the planes of this angle do not reach n (the fold at squash)
                planes[step, n] = None
        return planes[step, n]

    for kind in ("nm", "bounded"):
        reference = (0.0, 0.0) if kind == "nm" else gross
        for step, theta in enumerate(thetas):
            make_diagram = section.moment_interaction if kind == "nm" else section.bounded_strain_interaction
            diagram = make_diagram(theta, 120)
            largest = largest_moment(diagram)
            tolerance, beyond = 0.005 * largest, 0.02 * largest
            for fraction in FRACTIONS:
                n = diagram.n[0] + fraction * (diagram.n[-1] - diagram.n[0])
                upper, lower = ultimate(step, n), ultimate((step + 6) % 12, n)
                if upper is None or lower is None:
                    continue
                c_plus, c_minus = theta_moment(upper, theta, reference), theta_moment(lower, theta, reference)
                where_is = (kind, round(math.degrees(theta)), fraction)
                counts["ends"] += not 0.01 <= fraction <= 0.99
                # The arrays are the range the queries read.
                assert diagram.capacity(n) == pytest.approx(c_plus, abs=tolerance), where_is
                assert np.interp(n, diagram.n, diagram.m_min) == pytest.approx(c_minus, abs=tolerance), where_is
                for m in (c_plus + beyond, c_minus - beyond):
                    ratio, delta, inside = answers(diagram, n, m)
                    assert ratio > 1.0 and delta > 0.0 and not inside, (where_is, m)
                if c_minus < -tolerance and c_plus > tolerance:
                    counts["zero carried"] += 1
                elif c_minus > tolerance or c_plus < -tolerance:
                    counts["zero not carried"] += 1
                else:
                    continue  # zero on an edge: either reading
                probes = (0.0, 0.4 * largest, -0.4 * largest, 0.5 * (c_plus + c_minus), c_plus - 2.0 * tolerance,
                          c_plus + 2.0 * tolerance, c_minus + 2.0 * tolerance, c_minus - 2.0 * tolerance)
                for m in probes:
                    ratio, delta, inside = answers(diagram, n, m)
                    expected_ratio, expected_delta, edge = reading(c_plus, c_minus, m)
                    if c_minus + tolerance < m < c_plus - tolerance:
                        assert ratio <= 1.0 and delta <= 0.0 and inside, (where_is, m)
                    elif m > c_plus + tolerance or m < c_minus - tolerance:
                        assert ratio > 1.0 and delta > 0.0 and not inside, (where_is, m)
                    assert delta == pytest.approx(expected_delta, abs=tolerance), (where_is, m)
                    if edge > 0.05 * largest:
                        assert ratio == pytest.approx(expected_ratio, abs=2.0 * (1.0 + ratio) * tolerance / edge), \
                            (where_is, m)
    assert counts["zero carried"] > 200 and counts["zero not carried"] >= least_without_zero, counts
    assert counts["ends"] > 50, counts
