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


STRAND = k.StrandMaterial.eurocode(1640.0, 1860.0)


def prestressed_tee(at):
    """The T with two bonded strands of 700 mm^2 at y = 110 in its web."""
    s = tee(at)
    for x, y in at([(90, 110), (210, 110)]):
        s.add_tendon(x, y, 700.0, STRAND)
    return s


def unbonded_beam(at):
    """The rectangle with an unbonded strand of 600 mm^2 at y = -170."""
    s = beam(at)
    (x, y), = at([(0, -170)])
    s.add_tendon(x, y, 600.0, STRAND, "unbonded")
    return s


def two_tension_beam(at):
    """400 x 900, 3 confined 16 mm bars at y = 50; a lightly tensioned strand at y = 60 and a
    heavily tensioned one at y = 200: the deep one governs the shallowest planes at its usable
    strain, the other the deeper planes of pivot A."""
    s = k.ConcreteSection(at([(-200, 0), (200, 0), (200, 900), (-200, 900)]), C30)
    s.add_bar_array_dia(at([(-120, 50), (0, 50), (120, 50)]), 16.0, B500, True)
    for (x, y), area in zip(at([(-60, 60), (60, 200)]), (500.0, 900.0)):
        s.add_tendon(x, y, area, STRAND)
    return s


def plain_trapezoid(at):
    """A trapezoid without steel, 200 wide at the bottom and 500 at the top, 600 deep."""
    return k.ConcreteSection(at([(-100, 0), (100, 0), (250, 600), (-250, 600)]), C30)


def two_tensions():
    state = k.PrestressState.uniform(2, 200.0, 1.0)
    state.set(1, 1300.0, 1.0)
    return state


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
# With a prestress state, N-M and ultimate bending both take it (the tendons bounded at their
# usable strain, pivot A), the bounded-strain diagram and its ultimate planes leave it out; a
# section without steel ends at n = 0.
@pytest.mark.parametrize("make, where, state, more_than_with_zero, least_without_zero", [
    (beam, (0.0, 0.0), None, 200, 50), (tee, (0.0, 0.0), None, 200, 200), (ell, (0.0, 0.0), None, 200, 0),
    (circle, (0.0, 0.0), None, 200, 0),
    (beam, (700.0, -400.0), None, 200, 200), (tee, (700.0, -400.0), None, 200, 200),
    (ell, (700.0, -400.0), None, 200, 200), (circle, (700.0, -400.0), None, 200, 200),
    (prestressed_tee, (0.0, 0.0), lambda: k.PrestressState.uniform(2, 1000.0, 1.0), 200, 200),
    (prestressed_tee, (-300.0, 500.0), lambda: k.PrestressState.uniform(2, 1200.0, 1.0), 200, 200),
    (unbonded_beam, (0.0, 0.0), lambda: k.PrestressState.uniform(1, 1000.0, 0.0), 200, 50),
    (two_tension_beam, (0.0, 0.0), two_tensions, 200, 50),
    (plain_trapezoid, (0.0, 0.0), None, 200, 0), (plain_trapezoid, (700.0, -400.0), None, 0, 200),
], ids=["rectangle", "T", "L", "circle", "rectangle-off-origin", "T-off-origin", "L-off-origin",
        "circle-off-origin", "prestressed-T", "prestressed-T-off-origin", "unbonded", "two-tensions", "plain",
        "plain-off-origin"])
def test_queries_side_with_the_ultimate_planes_of_theta_and_theta_plus_pi(make, where, state, more_than_with_zero,
                                                                         least_without_zero):
    section = placed(make, *where)
    gross = tuple(section.gross_properties()[1:3])
    thetas = [step * math.pi / 6.0 for step in range(12)]
    counts = {"zero carried": 0, "zero not carried": 0, "ends": 0}
    planes = {}
    prestress = state() if state else None

    def ultimate(kind, step, n):
        if (kind, step, n) not in planes:
            try:
                planes[kind, step, n] = section.ultimate_bending(thetas[step], n,
                                                                 prestress=prestress if kind == "nm" else None)
            except k.KorvalError:  # the planes of this angle do not reach n (the fold at squash)
                planes[kind, step, n] = None
        return planes[kind, step, n]

    for kind in ("nm", "bounded"):
        reference = (0.0, 0.0) if kind == "nm" else gross
        for step, theta in enumerate(thetas):
            if kind == "nm":
                diagram = section.moment_interaction(theta, 120, prestress=prestress)
            else:
                diagram = section.bounded_strain_interaction(theta, 120)
            largest = largest_moment(diagram)
            tolerance, beyond = 0.005 * largest, 0.02 * largest
            for fraction in FRACTIONS:
                n = diagram.n[0] + fraction * (diagram.n[-1] - diagram.n[0])
                upper, lower = ultimate(kind, step, n), ultimate(kind, (step + 6) % 12, n)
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
    assert counts["zero carried"] > more_than_with_zero and counts["zero not carried"] >= least_without_zero, counts
    assert counts["ends"] > 50, counts


# --- Where zero moment is carried, each fault of a magnitude reading, with a section of its own


def small_tee(dx=0.0, dy=0.0):
    """Web 250 x 500 and a flange 900 x 120 on top; 3 confined 20 mm bars low in the web, 2 of
    10 mm in the flange; drawn with the web's bottom centre at (dx, dy)."""
    outline = [(-125, 0), (125, 0), (125, 500), (450, 500), (450, 620), (-450, 620), (-450, 500), (-125, 500)]
    s = k.ConcreteSection([(x + dx, y + dy) for x, y in outline], C30)
    s.add_bar_array_dia([(x + dx, 45 + dy) for x in (-80, 0, 80)], 20.0, B500, True)
    s.add_bar_array_dia([(x + dx, 575 + dy) for x in (-380, 380)], 10.0, B500, True)
    return s


def small_ell():
    """500 x 500 less a 320 x 320 corner; 20 mm bars along the bottom, 12 mm up the side."""
    s = k.ConcreteSection([(0, 0), (500, 0), (500, 180), (180, 180), (180, 500), (0, 500)], C30)
    s.add_bar_array_dia([(x, 45) for x in (45, 180, 320, 455)], 20.0, B500, True)
    s.add_bar_array_dia([(45, y) for y in (180, 320, 455)], 12.0, B500, True)
    return s


def heavy_bottom():
    """350 x 600 centred at the origin; 3 confined 28 mm bars at the bottom, 2 of 10 mm at the top."""
    s = k.ConcreteSection([(-175, -300), (175, -300), (175, 300), (-175, 300)], C30)
    s.add_bar_array_dia([(x, -250) for x in (-110, 0, 110)], 28.0, B500, True)
    s.add_bar_array_dia([(x, 250) for x in (-110, 110)], 10.0, B500, True)
    return s


# The four ways a moment's magnitude misreads what the section carries in the sense of theta;
# in each the moment lies within the magnitude of the planes of theta (read as the capacity, it
# put the moment inside) but beyond c+ or c-: outside.
@pytest.mark.parametrize("make, theta, n, m", [
    (small_tee, 0.0, -526.8e3, -150e6),  # a hogging moment: c- = -16.5 kNm, c+ = 537.4
    (small_ell, math.pi / 2, -1105.6e3, 200e6),  # the moment turns off theta: c+ = 35.2, magnitude 328
    (lambda: small_tee(5000.0, -3000.0), 0.0, -80.2e3, 200e6),  # drawn far off: c+ = 38.4, magnitude 403
    (heavy_bottom, math.pi / 2, -4884.3e3, 100e6),  # symmetric about theta: c+- = +-18.3, magnitude 161
], ids=["hogging", "unsymmetric", "off-origin", "high-axial-force"])
def test_a_moment_beyond_the_edge_on_its_side_is_outside_where_zero_is_carried(make, theta, n, m):
    section = make()
    diagram = section.moment_interaction(theta)
    upper, lower = section.ultimate_bending(theta, n), section.ultimate_bending(theta + math.pi, n)
    c_plus, c_minus = theta_moment(upper, theta, (0.0, 0.0)), theta_moment(lower, theta, (0.0, 0.0))
    assert c_minus < 0.0 < c_plus and abs(m) < upper.m_rd
    tolerance = 0.005 * largest_moment(diagram)
    assert diagram.capacity(n) == pytest.approx(c_plus, abs=tolerance)
    assert np.interp(n, diagram.n, diagram.m_min) == pytest.approx(c_minus, abs=tolerance)
    edge = c_plus if m > 0.0 else -c_minus
    ratio, delta, inside = answers(diagram, n, m)
    assert ratio == pytest.approx(abs(m) / edge, rel=0.05) and ratio > 2.0
    assert delta == pytest.approx(abs(m) - edge, abs=tolerance) and not inside
    # Halfway to that edge: inside, from zero.
    ratio, delta, inside = answers(diagram, n, 0.5 * math.copysign(edge, m))
    assert ratio == pytest.approx(0.5, abs=0.03) and delta < 0.0 and inside


def test_no_jump_where_the_reading_switches():
    # Near -1.3 MN the L's c+ at theta = pi/2 passes 0: from zero outwards the section carries
    # [c-, c+] with c+ -> 0, and the reading switches from zero to the middle of the range.
    # A magnitude of ~400 kNm read as the capacity put 100 kNm inside on one side and outside
    # on the other; in the sense of theta both edges, and so every verdict, move smoothly.
    section, theta = small_ell(), math.pi / 2
    diagram = section.moment_interaction(theta)
    ns, uppers = np.asarray(diagram.n), np.asarray(diagram.m)
    i = next(i for i in range(len(ns) - 1) if uppers[i] < 0.0 <= uppers[i + 1] and -2.0e6 < ns[i] < -0.8e6)
    switch = ns[i] - uppers[i] * (ns[i + 1] - ns[i]) / (uppers[i + 1] - uppers[i])
    largest = largest_moment(diagram)
    levels = switch + np.linspace(-60e3, 60e3, 25)
    capacities = [diagram.capacity(n) for n in levels]
    assert max(abs(b - a) for a, b in zip(capacities, capacities[1:])) < 0.005 * largest
    for n in levels:
        c_plus = theta_moment(section.ultimate_bending(theta, n), theta, (0.0, 0.0))
        c_minus = theta_moment(section.ultimate_bending(theta + math.pi, n), theta, (0.0, 0.0))
        tolerance = 0.005 * largest
        for m in (100e6, 0.5 * c_minus, c_minus - 0.02 * largest, 0.0, c_plus + 0.02 * largest):
            ratio, delta, inside = answers(diagram, n, m)
            if c_minus + tolerance < m < c_plus - tolerance or c_plus + tolerance < m < c_minus - tolerance:
                continue  # within the rounding of the sampled edges: either verdict
            outside = m > c_plus or m < c_minus
            assert inside == (not outside) and (ratio > 1.0) == outside and (delta > 0.0) == outside, (n, m)
        # The far edge reads 1 from either side of the switch.
        assert diagram.utilization(n, c_minus) == pytest.approx(1.0, abs=0.01)


@pytest.mark.parametrize("kind", ["nm", "bounded"])
def test_the_tension_end_carries_its_yielded_steel_moment(kind):
    # 300 x 600 drawn from its corner; 3 confined 20 mm bars at y = 50, 2 of 12 mm at y = 550.
    section = k.ConcreteSection([(0, 0), (300, 0), (300, 600), (0, 600)], C30)
    section.add_bar_array_dia([(60, 50), (150, 50), (240, 50)], 20.0, B500, True)
    section.add_bar_array_dia([(60, 550), (240, 550)], 12.0, B500, True)
    # Every bar at f_yd = 500 / 1.15 (the plastic surface's yield strain, or eps_ud on the
    # plateau): N = 508.1 kN, m_x = f_yd (942.5 x 50 + 226.2 x 550) = 74.58 kNm about the
    # origin, less 300 N about the gross centroid; in the sense of theta = 0, -m_x.
    f_yd, bottom, top = 500.0 / 1.15, 3 * math.pi * 100.0, 2 * math.pi * 36.0
    n_t, m_x = f_yd * (bottom + top), f_yd * (bottom * 50.0 + top * 550.0)
    if kind == "nm":
        diagram, reference = section.moment_interaction(0.0), (0.0, 0.0)
    else:
        diagram, reference = section.bounded_strain_interaction(0.0), (150.0, 300.0)
        m_x -= 300.0 * n_t
    assert diagram.n[-1] == pytest.approx(n_t, rel=1e-12)
    assert diagram.m[-1] == diagram.m_min[-1] == pytest.approx(-m_x, rel=1e-12)
    # The last 3 % of the range follows the ultimate planes, which end there: a moment of
    # 2 % of the largest past either edge is outside, the middle of the range inside.
    largest = largest_moment(diagram)
    for n in n_t - np.linspace(0.0005, 0.03, 12) * (diagram.n[-1] - diagram.n[0]):
        c_plus = theta_moment(section.ultimate_bending(0.0, n), 0.0, reference)
        c_minus = theta_moment(section.ultimate_bending(math.pi, n), 0.0, reference)
        assert diagram.capacity(n) == pytest.approx(c_plus, abs=0.005 * largest)
        assert np.interp(n, diagram.n, diagram.m_min) == pytest.approx(c_minus, abs=0.005 * largest)
        for m in (c_plus + 0.02 * largest, c_minus - 0.02 * largest):
            assert not diagram.point_in_diagram(n, m) and diagram.utilization(n, m) > 1.0
        assert diagram.point_in_diagram(n, 0.5 * (c_plus + c_minus))
        assert diagram.utilization(n, 0.5 * (c_plus + c_minus)) <= 1.0


def pretensioned_rectangle():
    """350 x 800 drawn from its corner; 3 bonded strands of 150 mm^2 at y = 60 and 2 confined
    12 mm bars at y = 760."""
    s = k.ConcreteSection([(0, 0), (350, 0), (350, 800), (0, 800)], C30)
    for x in (75, 175, 275):
        s.add_tendon(x, 60, 150.0, STRAND)
    s.add_bar_array_dia([(60, 760), (290, 760)], 12.0, B500, True)
    return s


def bars_with_a_usable_strain():
    """300 x 600 drawn from its corner; 3 confined 20 mm bars at y = 50 and 2 of 12 mm at y = 550,
    their steel held to eps_ud = 0.01."""
    steel = B500.with_eps_ud(0.01)
    s = k.ConcreteSection([(0, 0), (300, 0), (300, 600), (0, 600)], C30)
    s.add_bar_array_dia([(60, 50), (150, 50), (240, 50)], 20.0, steel, True)
    s.add_bar_array_dia([(60, 550), (240, 550)], 12.0, steel, True)
    return s


def deep_beam_with_strands(law, strands):
    """400 x 900 with 3 confined 16 mm bars at y = 50, and strands of `law`, each (x, y, area in
    mm^2, prestress in MPa), and its prestress state."""
    strand = k.StrandMaterial.eurocode(1640.0, 1860.0, law=law)
    s = k.ConcreteSection([(-200, 0), (200, 0), (200, 900), (-200, 900)], C30)
    s.add_bar_array_dia([(-120, 50), (0, 50), (120, 50)], 16.0, B500, True)
    state = k.PrestressState.uniform(len(strands), 0.0, 1.0)
    for i, (x, y, area, stress) in enumerate(strands):
        s.add_tendon(x, y, area, strand)
        state.set(i, stress, 1.0)
    return s, state


def two_strand_laws():
    """Strands of the nonlinear law: 300 mm^2 at y = 50, untensioned, and 1500 mm^2 at y = 150
    at 1400 MPa. The high strand governs the deeper planes of pivot A, the low one the
    shallower: where that changes, ultimate bending's moment steps."""
    return deep_beam_with_strands("real", [(-60, 50, 300.0, 0.0), (60, 150, 1500.0, 1400.0)])


F_YD, F_PD = 500.0 / 1.15, 1640.0 / 1.15


# Near pure tension a strand given a prestress, or a bar whose steel has a usable strain, governs
# ultimate bending at that strain (pivot A). The diagram's planes went on past it: about 4 % of
# the moment beyond what ultimate bending carries. Both edges now follow it within 0.2 % of the
# local moment, 1 % beyond is outside, and the tension end is the uniform plane at that strain.
@pytest.mark.parametrize("make, end", [
    # Strands at their plateau f_pd, the bars at f_yd: N and m_x = sum of A sigma y.
    (lambda: (pretensioned_rectangle(), k.PrestressState.uniform(3, 1200.0, 1.0)),
     (450.0 * F_PD + 72.0 * math.pi * F_YD, 450.0 * F_PD * 60.0 + 72.0 * math.pi * F_YD * 760.0)),
    (lambda: (bars_with_a_usable_strain(), None),
     (372.0 * math.pi * F_YD, F_YD * (300.0 * math.pi * 50.0 + 72.0 * math.pi * 550.0))),
    (two_strand_laws, None),
], ids=["strands", "bars-eps-ud", "two-strands-stepping"])
def test_the_tension_side_holds_the_governing_steel_at_its_usable_strain(make, end):
    section, state = make()
    steps = []
    for theta in (0.0, math.pi):
        diagram = section.moment_interaction(theta, prestress=state)
        largest = largest_moment(diagram)
        moments = []
        for n in np.linspace(diagram.n[0], diagram.n[-1], 241)[120:-1]:  # the tension half
            try:
                upper = section.ultimate_bending(theta, n, prestress=state)
                lower = section.ultimate_bending(theta + math.pi, n, prestress=state)
            except k.KorvalError:  # one family ends short of the other, at another strand's strain
                continue
            if upper.pivot != "A" and lower.pivot != "A":
                continue
            c_plus, c_minus = theta_moment(upper, theta, (0.0, 0.0)), theta_moment(lower, theta, (0.0, 0.0))
            moments.append(c_plus)
            assert diagram.capacity(n) == pytest.approx(c_plus, abs=0.002 * abs(c_plus) + 5e-4 * largest), n
            assert np.interp(n, diagram.n, diagram.m_min) == pytest.approx(
                c_minus, abs=0.002 * abs(c_minus) + 5e-4 * largest), n
            for m in (c_plus + 0.01 * abs(c_plus), c_minus - 0.01 * abs(c_minus)):
                assert not diagram.point_in_diagram(n, m) and diagram.utilization(n, m) > 1.0, (n, m)
        assert len(moments) > 20
        steps.append(max(abs(b - a) for a, b in zip(moments, moments[1:])) / largest)
        if end is not None:
            n_end, m_x = end
            assert diagram.n[-1] == pytest.approx(n_end, rel=1e-12)
            assert diagram.m[-1] == pytest.approx(-math.cos(theta) * m_x, rel=1e-9)
            assert diagram.m_min[-1] == pytest.approx(-math.cos(theta) * m_x, rel=1e-9)
    if end is None:  # the strands' step, which the edge follows, is there
        assert max(steps) > 0.005


def strands_of_two_prestrains(high):
    """Strands of the inclined law: 500 mm^2 at (-60, 50) at 100 MPa and 900 mm^2 at (60, high)
    at 1300 MPa. The low strand is the deeper, but the high one has the smaller usable strain
    left: at y = 110 it bounds every plane of the tension side; at y = 500 the low strand bounds
    the steeper planes, the high one the flatter."""
    return deep_beam_with_strands("inclined", two_prestrain_strands(high))


def two_prestrain_strands(high):
    return [(-60, 50, 500.0, 100.0), (60, high, 900.0, 1300.0)]


def strand_strains(section, strands, angle, ultimate):
    """The plane strains (without prestrain) at the inclined-law strands `strands`, each (x, y,
    area, prestress), of the pivot-A plane of `ultimate` at `angle`: zero at d_n below the top,
    through the strand at its usable strain whose plane carries the result's axial force."""
    strand = k.StrandMaterial.eurocode(1640.0, 1860.0, law="inclined")
    s, c = math.sin(angle), math.cos(angle)
    zero = max(c * y - s * x for x, y in section.outer) - ultimate.d_n
    levels = [c * y - s * x - zero for x, y, _, _ in strands]
    prestrains = [stress / strand.e_p for _, _, _, stress in strands]
    for level, prestrain in zip(levels, prestrains):
        chi = (strand.eps_ud - prestrain) / level  # the plane is chi (y' - zero)
        n = section.section_forces(-chi * zero, -s * chi, c * chi)[0] + sum(
            area * strand.stress(chi * at + p) for (_, _, area, _), at, p in zip(strands, levels, prestrains))
        if n == pytest.approx(ultimate.n, rel=1e-6):
            return [(chi * at, strand.eps_ud - p) for at, p in zip(levels, prestrains)]
    raise AssertionError("no strand at its usable strain carries the result's axial force")


# The planes towards pure tension turned about the element governing the shallowest plane, the
# deep strand, and ended at its usable strain: they took the high strand past its own, and the
# diagram reached 2.61 MN, where ultimate bending carries nothing beyond 2.488 MN (the high
# strand at y = 110). Every plane of the tension side now keeps both strands within their usable
# strains, turning about the one nearest its limit; both edges follow ultimate bending over the
# last percent of the range, which ultimate bending reaches, and the uniform plane at the high
# strand's usable strain closes each curve.
@pytest.mark.parametrize("high", [110.0, 500.0])
@pytest.mark.parametrize("theta", [0.0, math.pi / 2, math.pi, 2.0 * math.pi / 3, 5.0 * math.pi / 3])
def test_the_tension_side_keeps_every_strand_within_its_usable_strain(theta, high):
    section, state = strands_of_two_prestrains(high)
    diagram = section.moment_interaction(theta, 120, prestress=state)
    largest = largest_moment(diagram)
    span = diagram.n[-1] - diagram.n[0]
    compared = 0
    for n in diagram.n[-1] - np.linspace(0.0, 0.01, 21)[1:] * span:
        sides = []
        for angle in (theta, theta + math.pi):
            try:
                sides.append(theta_moment(section.ultimate_bending(angle, n, prestress=state), theta, (0.0, 0.0)))
            except k.KorvalError:
                sides.append(None)
        assert sides != [None, None], n  # a force that no plane carries
        if None in sides:
            continue
        compared += 1
        for angle in (theta, theta + math.pi):
            ultimate = section.ultimate_bending(angle, n, prestress=state)
            if ultimate.pivot == "A":
                for strain, limit in strand_strains(section, two_prestrain_strands(high), angle, ultimate):
                    assert strain <= limit * (1.0 + 1e-9), (angle, n)
        assert diagram.capacity(n) == pytest.approx(sides[0], abs=0.005 * largest), n
        assert np.interp(n, diagram.n, diagram.m_min) == pytest.approx(sides[1], abs=0.005 * largest), n
    assert compared >= 5
    # The uniform plane at the high strand's usable strain, 0.02 - 1300 / 195000: that strand at
    # k f_pd = 1860 / 1.15, the low one on the inclined branch from f_pd at eps_pd to k f_pd at
    # 0.02, every bar at f_yd.
    f_pd, eps_ud = 1640.0 / 1.15, 0.02
    eps_pd, limit = f_pd / 195000.0, eps_ud - 1300.0 / 195000.0
    low = f_pd * (1.0 + (1860.0 / 1640.0 - 1.0) * (limit + 100.0 / 195000.0 - eps_pd) / (eps_ud - eps_pd))
    at_limit, bars = 1860.0 / 1.15, 3.0 * math.pi * 64.0 * F_YD
    n_end = 900.0 * at_limit + 500.0 * low + bars
    m_x = 900.0 * at_limit * high + 500.0 * low * 50.0 + bars * 50.0
    m_y = 900.0 * at_limit * 60.0 - 500.0 * low * 60.0
    m_end = -math.cos(theta) * m_x + math.sin(theta) * m_y
    at = np.argmin(np.abs(diagram.n - n_end))
    assert diagram.n[at] == pytest.approx(n_end, rel=1e-9)
    assert min(abs(diagram.m[at] - m_end), abs(diagram.m_min[at] - m_end)) < 1e-9 * largest


# Turned about the deep strand, which governs its pivot-B plane, the plane of 2.59 MN at 300 deg
# took the high strand to 0.0180 against its 0.0133 left: no plane within both usable strains
# carries more than about 2.506 MN there. A plane that passes another strand's limit now turns
# about that strand instead, and where none is left, the force is refused.
@pytest.mark.parametrize("n", [2.52e6, 2.59e6, 2.6e6])
@pytest.mark.parametrize("degrees", [120.0, 300.0])
def test_no_ultimate_plane_passes_another_strands_usable_strain(degrees, n):
    section, state = strands_of_two_prestrains(110.0)
    with pytest.raises(k.KorvalError, match="outside the section capacity"):
        section.ultimate_bending(math.radians(degrees), n, prestress=state)


# A section without steel: both diagrams end at n = 0, and carry the ultimate moment up to it.
@pytest.mark.parametrize("kind", ["nm", "bounded"])
def test_a_section_without_steel_carries_its_ultimate_moment_up_to_no_axial_force(kind):
    section = k.ConcreteSection([(0, 0), (500, 0), (500, 150), (320, 150), (320, 700), (180, 700), (180, 150),
                                 (0, 150)], C30)  # an inverted T of its own
    reference = (0.0, 0.0) if kind == "nm" else tuple(section.gross_properties()[1:3])
    for theta in (0.0, math.pi / 2, math.pi):
        diagram = (section.moment_interaction(theta, 120) if kind == "nm"
                   else section.bounded_strain_interaction(theta))
        assert diagram.n[-1] == 0.0 and diagram.m[-1] == diagram.m_min[-1] == 0.0
        largest = largest_moment(diagram)
        for n in (-200e3, -50e3, -10e3, -1e3, -10.0):
            c_plus = theta_moment(section.ultimate_bending(theta, n), theta, reference)
            c_minus = theta_moment(section.ultimate_bending(theta + math.pi, n), theta, reference)
            assert diagram.capacity(n) == pytest.approx(c_plus, abs=0.005 * largest), (theta, n)
            assert np.interp(n, diagram.n, diagram.m_min) == pytest.approx(c_minus, abs=0.005 * largest)
            for m in (c_plus + 0.02 * largest, c_minus - 0.02 * largest):
                assert not diagram.point_in_diagram(n, m) and diagram.utilization(n, m) > 1.0
            assert diagram.point_in_diagram(n, 0.5 * (c_plus + c_minus))
            assert diagram.utilization(n, 0.5 * (c_plus + c_minus)) < 1.0
        assert not diagram.point_in_diagram(1.0, 0.0) and diagram.utilization(1.0, 0.0) == math.inf


def pivot_c_crossings(section, angle, theta, n, count=4001):
    """The moments about the origin in the sense of theta of the wholly compressed planes of
    `angle` (turning about the pivot-C level, from the neutral axis at the bottom to the uniform
    plane) where their axial force is n, from a dense sweep of `section_forces`."""
    s, c = math.sin(angle), math.cos(angle)
    levels = [c * y - s * x for x, y in section.outer]
    top, depth = max(levels), max(levels) - min(levels)
    eps_c, eps_cu = C30.eps_c2, C30.eps_cu2
    pivot = top - (1.0 - eps_c / eps_cu) * depth
    forces, moments = [], []
    for chi in np.linspace(-eps_cu / depth, 0.0, count):
        n_i, m_x, m_y = section.section_forces(-eps_c - chi * pivot, -s * chi, c * chi)
        forces.append(n_i)
        moments.append(-math.cos(theta) * m_x + math.sin(theta) * m_y)
    found = []
    for a in range(count - 1):
        if (forces[a] - n) * (forces[a + 1] - n) <= 0.0 and forces[a] != forces[a + 1]:
            t = (n - forces[a]) / (forces[a + 1] - forces[a])
            found.append(moments[a] + t * (moments[a + 1] - moments[a]))
    return found


@pytest.mark.parametrize("kind", ["nm", "bounded"])
def test_the_squash_fold_is_followed(kind):
    # Compressed on the heavy steel's side (theta = pi), the 28 mm bars still gain stress past
    # eps_c2 while the concrete on the far side loses it: the turning planes reach a force past
    # the uniform plane's, and fold back to it. There one family crosses each force twice.
    # Both diagrams turn the same planes; the gross centroid is the origin.
    section, theta = heavy_bottom(), math.pi
    diagram = section.moment_interaction(theta) if kind == "nm" else section.bounded_strain_interaction(theta)
    # The uniform plane -eps_c2: the concrete at f_cd, every bar at 400 MPa.
    squash = -(20.0 * 350.0 * 600.0 + (3 * math.pi * 196.0 + 2 * math.pi * 25.0) * 400.0)
    assert diagram.n[0] < squash - 30e3
    largest = largest_moment(diagram)
    span = diagram.n[-1] - diagram.n[0]
    tip = diagram.n[0]
    for n in [tip + f * (squash - tip) for f in (0.05, 0.3, 0.6, 0.9)] + [squash + f * span for f in (0.001, 0.005)]:
        crossings = pivot_c_crossings(section, theta, theta, n)
        if n > squash:  # the planes of theta + pi: from the other side, once
            crossings += pivot_c_crossings(section, theta + math.pi, theta, n)
        assert len(crossings) == 2, (n, crossings)
        c_plus, c_minus = max(crossings), min(crossings)
        assert diagram.capacity(n) == pytest.approx(c_plus, abs=0.005 * largest), n
        assert np.interp(n, diagram.n, diagram.m_min) == pytest.approx(c_minus, abs=0.005 * largest), n
        # Zero is not carried: measured from the middle of the range.
        middle, half = 0.5 * (c_plus + c_minus), 0.5 * (c_plus - c_minus)
        assert diagram.utilization(n, middle) == pytest.approx(0.0, abs=0.005 * largest / half)
        for m in (c_plus + 0.02 * largest, c_minus - 0.02 * largest, 0.0):
            assert not diagram.point_in_diagram(n, m) and diagram.utilization(n, m) > 1.0, (n, m)
        for m in (middle + 0.5 * half, middle - 0.5 * half):
            assert diagram.point_in_diagram(n, m), (n, m, half)
            assert diagram.utilization(n, m) == pytest.approx(0.5, abs=0.005 * largest / half), (n, m, half)


def inclined_strands():
    """350 x 800 drawn from its corner; 2 confined 20 mm bars at y = 50, and strands of the
    inclined law, which keeps gaining stress: 400 mm^2 at y = 45, untensioned, and 800 mm^2 at
    y = 120 at 1250 MPa."""
    strand = k.StrandMaterial.eurocode(1640.0, 1860.0, law="inclined")
    s = k.ConcreteSection([(0, 0), (350, 0), (350, 800), (0, 800)], C30)
    s.add_bar_array_dia([(60, 50), (290, 50)], 20.0, B500, True)
    s.add_tendon(120, 45, 400.0, strand)
    s.add_tendon(230, 120, 800.0, strand)
    state = k.PrestressState.uniform(2, 0.0, 1.0)
    state.set(1, 1250.0, 1.0)
    return s, state


# Turning about the high strand at its usable strain, the low one gains stress without end as
# the plane steepens: over the old span of curvatures the axial force turned back, so pivot A
# found no plane (1.45 to 2.0 MN refused) or one crushing the top at -7 (2.4 MN, beyond the
# 2.184 MN that any plane within the strains carries). Now its planes keep the concrete within
# eps_cu2 and follow the diagram; the planes that were right keep their bits.
@pytest.mark.parametrize("theta, n, expected", [
    (0.0, 1.45e6, None), (0.0, 1.75e6, None), (0.0, 2.0e6, None), (0.0, 2.4e6, "refused"),
    (0.0, 1.0e6, ("B", float.fromhex("-0x1.1e725b8984848p+29"))),
    (math.pi, 1.8e6, ("A", float.fromhex("0x1.5b696bb19992cp+27"))),
], ids=["refused-1.45", "refused-1.75", "refused-2.0", "crushed-2.4", "pivot-B", "pivot-A"])
def test_pivot_a_keeps_the_concrete_within_its_crushing_strain(theta, n, expected):
    section, state = inclined_strands()
    if expected == "refused":
        with pytest.raises(k.KorvalError, match="outside the section capacity"):
            section.ultimate_bending(theta, n, prestress=state)
        return
    ultimate = section.ultimate_bending(theta, n, prestress=state)
    # The plane is zero at d_n below the top and takes eps_centroid at the centroid, 400 below it.
    eps_centroid = section.pivot3(theta, n, prestress=state).eps_centroid
    top = eps_centroid * ultimate.d_n / (ultimate.d_n - 400.0)
    assert top >= -C30.eps_cu2 * (1.0 + 1e-9)
    diagram = section.moment_interaction(theta, 120, prestress=state)
    assert diagram.capacity(n) == pytest.approx(theta_moment(ultimate, theta, (0.0, 0.0)),
                                                abs=0.005 * largest_moment(diagram))
    if expected is None:
        assert ultimate.pivot == "A"
    else:
        assert (ultimate.pivot, ultimate.m_x) == expected
