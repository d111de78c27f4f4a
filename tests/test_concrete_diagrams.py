"""Capacity diagrams of a ConcreteSection: N-M and bounded-strain interaction, biaxial, moment-curvature."""

import math

import numpy as np
import pytest

import korval._korval as k
from conftest import requires_plain_allocator

C30 = k.ConcreteMaterial.eurocode(30.0)
B500 = k.SteelMaterial.eurocode(500.0)
BAR_25 = math.pi * 25.0 * 25.0 / 4.0
XS = (-150.0, -50.0, 50.0, 150.0)
BOX = [(-200.0, -300.0), (200.0, -300.0), (200.0, 300.0), (-200.0, 300.0)]
F_CD, F_YD, E_S = 20.0, 500.0 / 1.15, 200000.0
INF = math.inf


def column(concrete=C30, steel=B500, top=True, dia=25.0):
    """400 x 600 centred at the origin, 4 confined bars at y = -250 and (when `top`) 4 at y = 250."""
    section = k.ConcreteSection(BOX, concrete)
    section.add_bar_array_dia([(x, -250.0) for x in XS], dia, steel, True)
    if top:
        section.add_bar_array_dia([(x, 250.0) for x in XS], dia, steel, True)
    return section


def square_column():
    """500 x 500 centred, 4 corner bars and 4 mid-side bars, all confined."""
    section = k.ConcreteSection([(-250.0, -250.0), (250.0, -250.0), (250.0, 250.0), (-250.0, 250.0)], C30)
    at = [(-200.0, -200.0), (200.0, -200.0), (200.0, 200.0), (-200.0, 200.0),
          (0.0, -200.0), (200.0, 0.0), (0.0, 200.0), (-200.0, 0.0)]
    section.add_bar_array_dia(at, 25.0, B500, True)
    return section


def beam():
    """300 x 500, three bars of 100 pi mm^2 at y = 50."""
    section = k.ConcreteSection([(0.0, 0.0), (300.0, 0.0), (300.0, 500.0), (0.0, 500.0)], C30)
    section.add_bar_array([(50.0, 50.0), (150.0, 50.0), (250.0, 50.0)], 100.0 * math.pi, B500)
    return section


def unsymmetric_beam():
    """300 x 500 centred at the origin, 3 confined 20 mm bars at y = -200 and 2 of 12 mm at y = 200."""
    section = k.ConcreteSection([(-150.0, -250.0), (150.0, -250.0), (150.0, 250.0), (-150.0, 250.0)], C30)
    for x in (-100.0, 0.0, 100.0):
        section.add_bar(x, -200.0, math.pi * 100.0, B500, True)
    for x in (-100.0, 100.0):
        section.add_bar(x, 200.0, math.pi * 36.0, B500, True)
    return section


def l_section():
    """An L of 600 x 600 with legs 200 thick, its corner at the origin; bars along both legs."""
    section = k.ConcreteSection([(0.0, 0.0), (600.0, 0.0), (600.0, 200.0), (200.0, 200.0), (200.0, 600.0),
                                 (0.0, 600.0)], C30)
    section.add_bar_array_dia([(50.0, 50.0), (300.0, 50.0), (550.0, 50.0), (550.0, 150.0), (50.0, 300.0),
                               (50.0, 550.0), (150.0, 550.0)], 25.0, B500, True)
    section.add_bar(150.0, 150.0, math.pi * 256.0, B500, True)
    return section


def circular_column():
    """A 64-gon of radius 300 centred at the origin, 8 confined 20 mm bars on a radius of 250."""
    ring = [(300.0 * math.cos(math.pi * i / 32), 300.0 * math.sin(math.pi * i / 32)) for i in range(64)]
    section = k.ConcreteSection(ring, C30)
    section.add_bar_array_dia([(250.0 * math.cos(math.pi * i / 4 + 0.2), 250.0 * math.sin(math.pi * i / 4 + 0.2))
                               for i in range(8)], 20.0, B500, True)
    return section


def assert_rel(actual, expected, rel):
    actual, expected = np.asarray(actual), np.asarray(expected)
    scale = np.max(np.abs(expected))
    np.testing.assert_allclose(actual, expected, rtol=0.0, atol=rel * scale)


def assert_merged(n):
    """Consecutive axial forces are farther apart than the merge tolerance."""
    for a, b in zip(n[:-1], n[1:]):
        assert (abs(a) + abs(b) + 1.0) * 1e-6 <= abs(b - a)


# --- N-M interaction


def test_nm_diagram_is_the_same_for_opposite_orientations_and_for_a_square_turned_a_quarter():
    section = column()
    for theta in (0.0, 0.3, 2.0):
        first, second = section.moment_interaction(theta), section.moment_interaction(theta + math.pi)
        assert len(first.n) == len(second.n)
        assert_rel(second.n, first.n, 1e-9)
        assert_rel(second.m, first.m, 1e-9)
    square = square_column()
    along_x, along_y = square.moment_interaction(0.0), square.moment_interaction(math.pi / 2)
    assert_rel(along_y.n, along_x.n, 1e-9)
    assert_rel(along_y.m, along_x.m, 1e-9)


def test_nm_end_points_are_the_uniform_planes():
    diagram = column().moment_interaction(0.0)
    n, m = diagram.n, diagram.m
    steel = 8 * BAR_25
    # eps_c2 E_s = 400 MPa stays below f_yd; the concrete at the bars is not deducted.
    assert n[0] == pytest.approx(-(F_CD * 240000.0 + steel * 0.002 * E_S), rel=1e-12)
    assert n[-1] == pytest.approx(steel * F_YD, rel=1e-12)  # u = eps_yd without hardening
    # Both ends have the uniform plane's own moment: none on this symmetric column.
    assert m[0] == pytest.approx(0.0, abs=1e-6) and m[-1] == pytest.approx(0.0, abs=1e-6)
    assert_merged(n)


def uniform_point(diagram, n):
    """The index of the diagram's point at the axial force of a uniform plane."""
    index = int(np.argmin(np.abs(diagram.n - n)))
    assert diagram.n[index] == pytest.approx(n, rel=1e-12)
    return index


def test_nm_ends_carry_their_moment_about_the_origin():
    section = column(top=False)  # bars at the bottom only, centred: the origin is the gross centroid
    diagram = section.moment_interaction(0.0)
    steel = 4 * BAR_25
    # Compressed at -eps_c = -0.002, the bars carry 400 MPa at y = -250: m_x = +400 A 250,
    # -m_x in the sense of theta = 0. The planes of theta end there; those of theta + pi,
    # compressing the bars' side, reach a larger force past it, with a smaller moment.
    squash = uniform_point(diagram, -(F_CD * 240000.0 + steel * 400.0))
    assert diagram.m[squash] == pytest.approx(-steel * 400.0 * 250.0, rel=1e-12)
    assert diagram.m_min[squash] < diagram.m[squash] and diagram.n[0] < diagram.n[squash]
    # The tension end: the bars at f_yd, m_x = -f_yd A 250, so c+ = c- = +f_yd A 250.
    assert diagram.n[-1] == pytest.approx(steel * F_YD, rel=1e-12)
    assert diagram.m[-1] == diagram.m_min[-1] == pytest.approx(steel * F_YD * 250.0, rel=1e-12)


def test_every_sweep_point_is_the_ultimate_moment_at_its_axial_force():
    # Both edges, in the sense of theta; at the shallowest depths the ultimate solve's own
    # bisection (to 1e-12 of the depth) sets the last digits.
    section = column()
    for theta in (0.0, 0.7):
        diagram = section.moment_interaction(theta, n_points=20)
        largest = max(diagram.m)
        for n, upper, lower in zip(diagram.n[1:-1], diagram.m[1:-1], diagram.m_min[1:-1]):
            for edge, angle in ((upper, theta), (lower, theta + math.pi)):
                ultimate = section.ultimate_bending(angle, n)
                expected = -math.cos(theta) * ultimate.m_x + math.sin(theta) * ultimate.m_y
                assert edge == pytest.approx(expected, rel=1e-8, abs=1e-9 * largest)


@pytest.mark.parametrize("n_points, count, compressed", [(0, 8, 8), (3, 8, 8), (8, 8, 8), (30, 30, 8), (40, 40, 10),
                                                        (120, 120, 30)])
def test_nm_sweep_count_is_at_least_eight(n_points, count, compressed):
    # The fully compressed planes: a quarter of the count, at least 8, and one more where
    # the top bars reach their yield strain; six shallow depths towards the tension end;
    # then the two ends.
    diagram = column().moment_interaction(0.0, n_points=n_points)
    assert len(diagram.n) == len(diagram.m) == len(diagram.m_min) == count + compressed + 1 + 6 + 2


def test_a_plain_section_reaches_no_axial_force():
    # The concrete carries no tension: both diagrams end at the uniform plane of no strain,
    # the planes of ever shallower compression zones leading to it.
    plain = k.ConcreteSection(BOX, C30)
    nm = plain.moment_interaction(0.0, n_points=8)
    # eight sweep planes and six shallower ones, eight fully compressed ones and both ends
    assert len(nm.n) == 24
    assert nm.n[0] == pytest.approx(-F_CD * 240000.0, rel=1e-12) and nm.m[0] == pytest.approx(0.0, abs=1e-6)
    assert nm.n[-1] == 0.0 and nm.m[-1] == 0.0 and nm.m_min[-1] == 0.0
    assert -100.0 < nm.n[-2] < 0.0  # the shallowest depth, d/50000
    # Levels y_j = -300 + j 750 / 7: j = 6 and 7 lie above the top and give no point.
    bounded = plain.bounded_strain_interaction(0.0, n_points=8)
    assert len(bounded.n) == 6 + 8 + 1 + 1
    assert bounded.n[-1] == 0.0 and bounded.m[-1] == 0.0
    for diagram in (nm, bounded):
        assert diagram.point_in_diagram(-1.0, 0.0) and diagram.utilization(-1.0, 0.0) == 0.0
        assert not diagram.point_in_diagram(1.0, 0.0)


# Outlines that enclose no area are refused when given (test_hostile_inputs.py); the
# sweeps of such sections, bars alone, are engine tests (tests/cpp/rc/test_diagrams.cpp).


def test_capacity_at_and_beyond_the_ends_and_a_zero_moment_only_inside_the_axial_range():
    diagram = column().moment_interaction(0.0)
    n, m = diagram.n, diagram.m
    assert diagram.capacity(n[0]) == m[0] and diagram.capacity(n[-1]) == m[-1]
    assert diagram.capacity(n[5]) == m[5]
    assert diagram.capacity(math.nextafter(n[0], -INF)) == 0.0
    assert diagram.capacity(math.nextafter(n[-1], INF)) == 0.0
    for outside in (math.nextafter(n[0], -INF), n[0] - 1.0, math.nextafter(n[-1], INF), n[-1] + 1.0):
        for moment in (0.0, -0.0, 1.0, -1.0):
            assert diagram.utilization(outside, moment) == INF and diagram.delta_m(outside, moment) == INF
            assert not diagram.point_in_diagram(outside, moment)
    for end in (n[0], n[-1]):  # the ends belong to the range
        assert diagram.utilization(end, 0.0) == 0.0 and diagram.point_in_diagram(end, 0.0)
    middle = 0.5 * (n[10] + n[11])
    capacity = diagram.capacity(middle)
    assert capacity == pytest.approx(0.5 * (m[10] + m[11]), rel=1e-12)
    assert diagram.utilization(middle, -0.5 * capacity) == pytest.approx(0.5, rel=1e-15)
    assert diagram.delta_m(middle, 2.0 * capacity) == pytest.approx(capacity, rel=1e-15)
    assert diagram.point_in_diagram(middle, capacity) and not diagram.point_in_diagram(middle, 1.001 * capacity)


# --- The fully compressed range, common to both diagrams


def diagram_of(section, kind, theta, n_points=None):
    """The diagram and its reference point: the origin for N-M, the gross centroid for bounded strain."""
    if kind == "nm":
        make, reference = section.moment_interaction, (0.0, 0.0)
    else:
        make, reference = section.bounded_strain_interaction, tuple(section.gross_properties()[1:3])
    return (make(theta) if n_points is None else make(theta, n_points)), reference


def capacity_at(diagram, n):
    """The diagram's largest moments in the sense of theta, c+, interpolated at n."""
    return np.interp(n, diagram.n, diagram.m)


def largest_moment(diagram):
    """The largest moment in size on either edge of the diagram."""
    return max(np.abs(diagram.m).max(), np.abs(diagram.m_min).max())


def in_theta_sense(ultimate, theta, reference):
    """The moment of an ultimate plane about `reference` (cx, cy) in the sense of `theta`: its
    component along (m_x, m_y) = (-cos theta, sin theta)."""
    m_x, m_y = ultimate.m_x - reference[1] * ultimate.n, ultimate.m_y - reference[0] * ultimate.n
    return -math.cos(theta) * m_x + math.sin(theta) * m_y


def ultimate_moment(section, theta, n, reference):
    """The moment of ultimate bending about `reference` in the sense of `theta`, and its pivot."""
    u = section.ultimate_bending(theta, n)
    return in_theta_sense(u, theta, reference), u.pivot


@pytest.mark.parametrize("theta", [0.0, math.pi], ids=["0", "pi"])
@pytest.mark.parametrize("kind", ["nm", "bounded"])
@pytest.mark.parametrize("make", [unsymmetric_beam, square_column, l_section, circular_column],
                         ids=["beam", "square", "L", "circle"])
def test_capacity_is_the_ultimate_moment_up_to_the_compression_end(make, kind, theta):
    section = make()
    squash = section.section_forces(-C30.eps_c2, 0.0, 0.0)[0]  # the compression end
    # At 120 points (the partially compressed sweep of N-M at its default 30 is coarser);
    # the fully compressed range also at the default count.
    fine, reference = diagram_of(section, kind, theta, 120)
    default, _ = diagram_of(section, kind, theta)
    for fraction in np.linspace(0.5, 0.99, 20):
        n = fraction * squash
        expected, pivot = ultimate_moment(section, theta, n, reference)
        for diagram in (fine, default) if pivot == "C" else (fine,):
            # A component of a moment that turns off the theta direction changes faster than
            # its magnitude: also within 0.2 % of the largest moment.
            tolerance = max(0.2e6, 0.002 * largest_moment(diagram))
            assert capacity_at(diagram, n) == pytest.approx(expected, rel=0.005, abs=tolerance)


@pytest.mark.parametrize("theta", [0.0, math.pi], ids=["0", "pi"])
def test_prestressed_capacity_is_the_ultimate_moment_up_to_the_compression_end(theta):
    section = column(top=False)
    section.add_tendon(0.0, -200.0, 600.0, k.StrandMaterial.eurocode(1640.0, 1860.0))
    state = k.PrestressState.uniform(1, 1000.0, 1.0)
    diagram = section.moment_interaction(theta, 120, prestress=state)
    # The uniform plane -eps_c2: the concrete at f_cd, the bars at 400 MPa and the tendon,
    # elastic, at 1000 - 0.002 E_p = 610 MPa. Compressed on the steel's side, the turning
    # planes reach a little beyond it, and the diagram with them.
    squash = -(F_CD * 240000.0 + 4 * BAR_25 * 400.0) + 600.0 * (1000.0 - 0.002 * 195000.0)
    assert diagram.n[0] < squash
    for n in np.linspace(0.5, 0.99, 20) * squash:
        ultimate = section.ultimate_bending(theta, n, prestress=state)
        assert capacity_at(diagram, n) == pytest.approx(in_theta_sense(ultimate, theta, (0.0, 0.0)), rel=0.005,
                                                        abs=0.2e6)


@pytest.mark.parametrize("n_axial, m_x", [(-2970e3, -39.22e6), (-3286e3, 19.49e6)])
def test_unsymmetric_beam_near_its_squash_load_carries_the_ultimate_moment(n_axial, m_x):
    # A chord from the neutral axis at the bottom to the compression end gave 61.7 (N-M) and
    # 86.4 kNm (bounded strain) at -2970 kN, and 22.5 and 67.9 kNm at -3286 kN, where
    # the plane with compression at the top carries a hogging moment only.
    section = unsymmetric_beam()
    ultimate = section.ultimate_bending(0.0, n_axial)
    assert ultimate.pivot == "C" and ultimate.m_x == pytest.approx(m_x, abs=0.01e6)
    # Moments in the sense of theta = 0 (-m_x): at -3286 kN the section carries only hogging
    # moments from 19.49 kNm up, so the edge of the planes of theta bounds them from above.
    edge = -ultimate.m_x
    for kind in ("nm", "bounded"):
        diagram, _ = diagram_of(section, kind, 0.0)
        assert diagram.capacity(n_axial) == pytest.approx(edge, rel=0.005)
        assert diagram.point_in_diagram(n_axial, edge - 0.005 * abs(edge))
        assert not diagram.point_in_diagram(n_axial, edge + 0.01 * abs(edge))


@pytest.mark.parametrize("kind", ["nm", "bounded"])
def test_a_moment_changing_sign_in_the_fully_compressed_range_gives_a_vertex_of_no_moment(kind):
    # Under compression at the top the beam's sagging moment turns hogging near -3182 kN;
    # magnitudes of its sampled planes alone would join across that zero with a chord.
    section = unsymmetric_beam()
    diagram, reference = diagram_of(section, kind, 0.0)
    compressed = [(n, m) for n, m in zip(diagram.n, diagram.m) if n < -3.0e6]
    n_zero, m_zero = min(compressed, key=lambda point: abs(point[1]))
    assert abs(m_zero) < 1e3 and -3.19e6 < n_zero < -3.17e6
    assert abs(ultimate_moment(section, 0.0, n_zero, reference)[0]) < 1e3


def t_beam():
    """A T drawn from the corner of its web: web 300 x 600, flange 1300 x 150 on top; three
    confined bars of 1963.5 mm^2 at y = 50 and two of 113.1 mm^2 in the flange."""
    section = k.ConcreteSection([(0.0, 0.0), (300.0, 0.0), (300.0, 600.0), (800.0, 600.0), (800.0, 750.0),
                                 (-500.0, 750.0), (-500.0, 600.0), (0.0, 600.0)], C30)
    for x in (50.0, 150.0, 250.0):
        section.add_bar(x, 50.0, 1963.5, B500, True)
    section.add_bar(-400.0, 700.0, 113.1, B500, True)
    section.add_bar(700.0, 700.0, 113.1, B500, True)
    return section


# Where the moment of neighbouring planes turns past a right angle, the chord skipped the
# bottom of the V of magnitudes: 8.6 (N-M) and 16.0 kNm (bounded strain) for the unsymmetric
# beam, 117.8 and 97.7 kNm for the T (bounded strain), whose level steps also left a gap in N.
@pytest.mark.parametrize("make, kind, n_axial, expected", [
    (unsymmetric_beam, "nm", 232e3, 1.10e6),
    (unsymmetric_beam, "bounded", 232e3, 1.10e6),
    (t_beam, "bounded", 110e3, 21.94e6),
    (t_beam, "bounded", 0.0, 70.95e6),
], ids=["beam-nm", "beam-bounded", "T-110kN", "T-0"])
def test_capacity_across_a_moment_reversal_is_the_ultimate_moment(make, kind, n_axial, expected):
    section = make()
    diagram, reference = diagram_of(section, kind, math.pi)
    true, _ = ultimate_moment(section, math.pi, n_axial, reference)
    assert abs(true) == pytest.approx(expected, rel=0.01)
    largest = max(diagram.m)
    assert abs(diagram.capacity(n_axial) - true) <= 0.01 * largest


def scan_excess(section, kind, theta):
    """The largest excess of the diagram's capacity over the ultimate moment about its reference
    point, as (excess, allowed) pairs over 160 axial forces across its range, as fractions of
    its largest moment: 2 %, 1 % on the tension side of a reversal; none within 3 % of the
    compression end, where the pivot-C planes fold back."""
    diagram, reference = diagram_of(section, kind, theta)
    ns, ms = np.asarray(diagram.n), np.asarray(diagram.m)
    largest = ms.max()
    # A reversal: a vertex of nearly no moment between two of more.
    sizes = np.abs(ms)
    reversals = [ns[i] for i in range(1, len(ns) - 1)
                 if sizes[i] < 0.02 * largest and sizes[i] < sizes[i - 1] and sizes[i] < sizes[i + 1]]
    lo, hi = ns[0], ns[-1]
    found = []
    for n in np.linspace(lo, hi, 162)[1:-1]:
        if n < lo + 0.03 * (hi - lo):
            continue
        true, _ = ultimate_moment(section, theta, n, reference)
        allowed = 0.01 if any(r < n for r in reversals) else 0.02
        found.append(((diagram.capacity(n) - true) / largest, allowed, n))
    return found


@pytest.mark.parametrize("kind", ["nm", "bounded"])
@pytest.mark.parametrize("make", [unsymmetric_beam, t_beam, l_section, circular_column],
                         ids=["rectangle", "T", "L", "circle"])
def test_no_capacity_exceeds_the_ultimate_moment_at_any_angle(make, kind):
    section = make()
    for step in range(12):
        theta = step * math.pi / 6.0
        for excess, allowed, n in scan_excess(section, kind, theta):
            assert excess <= allowed, (theta, n, excess)


@pytest.mark.parametrize("kind", ["nm", "bounded"])
def test_no_axial_force_beyond_the_diagram_is_carried(kind):
    section = column(dia=20.0)
    steel = 8 * math.pi * 100.0
    diagram, _ = diagram_of(section, kind, 0.0)
    assert diagram.n[0] == pytest.approx(-5805.3e3, rel=1e-5)  # the squash load
    assert diagram.n[-1] == pytest.approx(steel * F_YD, rel=1e-12)  # 1093 kN of tension
    for n in (-100e6, math.nextafter(diagram.n[0], -INF), math.nextafter(diagram.n[-1], INF), 5e6):
        for m in (0.0, 1e6, -1e9):
            assert not diagram.point_in_diagram(n, m)
            assert diagram.utilization(n, m) == INF and diagram.delta_m(n, m) == INF
    # An axial force that is not a number at all is refused outright.
    for n in (INF, -INF, math.nan):
        for query in (diagram.point_in_diagram, diagram.utilization, diagram.delta_m):
            with pytest.raises(k.KorvalError, match="n must be a finite value"):
                query(n, 0.0)
    middle = 0.5 * (diagram.n[0] + diagram.n[-1])
    assert diagram.point_in_diagram(middle, 0.0) and diagram.utilization(middle, 0.0) == 0.0
    assert diagram.delta_m(middle, 0.0) == -diagram.capacity(middle)


def test_prestress_and_reconciliation_do_not_change_a_diagram_without_tendons():
    section = column()
    plain = section.moment_interaction(0.4)
    state = k.PrestressState.uniform(0, 1000.0, 1.0)
    for other in (section.moment_interaction(0.4, prestress=state),
                  section.moment_interaction(0.4, reconciliation=k.Reconciliation.weighted_law(0.5))):
        assert other.n.tobytes() == plain.n.tobytes() and other.m.tobytes() == plain.m.tobytes()


def test_tendons_enter_the_nm_diagram_only_with_a_prestress_state():
    strand = k.StrandMaterial.eurocode(1640.0, 1860.0)
    section = column()
    section.add_tendon(0.0, -200.0, 600.0, strand)
    bare = section.moment_interaction(0.0)
    assert bare.n.tobytes() == column().moment_interaction(0.0).n.tobytes()
    stressed = section.moment_interaction(0.0, prestress=k.PrestressState.uniform(1, 1000.0, 1.0))
    # The tendon's usable strain now closes the tension side, above the bars' yield.
    assert stressed.n[-1] > bare.n[-1]
    # There the bars' forces cancel and the tendon carries f_p0.1k / 1.15 at y = -200.
    assert stressed.m[-1] == pytest.approx(600.0 * 1640.0 / 1.15 * 200.0, rel=1e-12)


# --- Bounded-strain interaction


def test_bounded_strain_compression_end_carries_its_moment_about_the_gross_centroid():
    section = column(top=False)  # bars at the bottom only; the gross centroid is the origin
    diagram = section.bounded_strain_interaction(0.0)
    steel = 4 * BAR_25
    squash = uniform_point(diagram, -(F_CD * 240000.0 + steel * 400.0))
    assert diagram.m[squash] == pytest.approx(-steel * 400.0 * 250.0, rel=1e-12)
    # The tension end: the bars at eps_ud, past yield on the horizontal plateau.
    assert diagram.n[-1] == pytest.approx(steel * F_YD, rel=1e-12)
    assert diagram.m[-1] == pytest.approx(steel * F_YD * 250.0, rel=1e-12)
    assert_merged(diagram.n)


def test_bounded_strain_moments_are_about_the_gross_centroid_wherever_the_section_lies():
    def shifted(dx, dy):
        section = k.ConcreteSection([(x + dx, y + dy) for x, y in BOX], C30)
        section.add_bar_array_dia([(x + dx, -250.0 + dy) for x in XS], 25.0, B500, True)
        return section

    reference = shifted(0.0, 0.0).bounded_strain_interaction(0.5, n_points=40)
    moved = shifted(1000.0, -700.0).bounded_strain_interaction(0.5, n_points=40)
    assert_rel(moved.n, reference.n, 1e-9)
    assert_rel(moved.m, reference.m, 1e-9)


@pytest.mark.parametrize("eps_ud, governs", [(None, "concrete"), (0.001, "bars")])
def test_bounded_strain_level_plane_is_limited_by_the_concrete_or_the_bars(eps_ud, governs):
    steel = B500 if eps_ud is None else B500.with_eps_ud(eps_ud)
    section = column(steel=steel, top=False)
    diagram = section.bounded_strain_interaction(0.0, n_points=8)
    # Level j = 3 of 8: y = -300 + 3 * 750 / 7; the plane k (y - y') compresses above it.
    level = -300.0 + 3 * 750.0 / 7
    k_concrete, k_bars = 0.0035 / (300.0 - level), steel.eps_ud / (level + 250.0)
    assert (k_concrete < k_bars) == (governs == "concrete")
    kappa = min(k_concrete, k_bars)
    n, m_x, m_y = section.section_forces(level * kappa, 0.0, -kappa)
    assert m_y == pytest.approx(0.0, abs=1e-6)
    # The gross centroid is the origin: the moment about it is m_x itself.
    index = int(np.argmin(np.abs(diagram.n - n)))
    assert diagram.n[index] == pytest.approx(n, rel=1e-12)
    assert diagram.m[index] == pytest.approx(abs(m_x), rel=1e-12)


# --- Biaxial diagram


@pytest.mark.parametrize("n_axial", [0.0, -2.0e6, 1.0e6])
def test_biaxial_diagram_of_a_doubly_symmetric_section(n_axial):
    section = column()
    diagram = section.biaxial(n_axial, n_points=24)
    assert diagram.n == n_axial and len(diagram.m_x) == 24
    m_x, m_y = diagram.m_x, diagram.m_y
    scale = max(np.hypot(m_x, m_y))
    half = len(m_x) // 2
    np.testing.assert_allclose(m_x[half:], -m_x[:half], rtol=0.0, atol=1e-9 * scale)
    np.testing.assert_allclose(m_y[half:], -m_y[:half], rtol=0.0, atol=1e-9 * scale)
    # theta = 0 is vertex n/2.
    at_zero = section.ultimate_bending(0.0, n_axial)
    assert diagram.utilization(at_zero.m_x, at_zero.m_y) == pytest.approx(1.0, abs=1e-9)
    for i in range(len(m_x)):  # every vertex is found by the ray within the edge tolerance
        assert diagram.utilization(m_x[i], m_y[i]) == pytest.approx(1.0, abs=1e-12)
    assert diagram.point_in_diagram(0.5 * m_x[3], 0.5 * m_y[3])
    assert not diagram.point_in_diagram(1.01 * m_x[3], 1.01 * m_y[3])


def test_biaxial_angles_and_queries_at_the_origin():
    section = column()
    diagram = section.biaxial(0.0, n_points=3)
    assert len(diagram.m_x) == 8  # -pi, -3pi/4, ..., 3pi/4
    expected = [section.ultimate_bending(-math.pi + i * math.pi / 4, 0.0) for i in range(8)]
    assert list(diagram.m_x) == [r.m_x for r in expected] and list(diagram.m_y) == [r.m_y for r in expected]
    along_x = 1.0e6 / diagram.utilization(1.0e6, 0.0)
    assert diagram.delta_m(0.0, 0.0) == pytest.approx(-along_x, rel=1e-12)
    assert diagram.utilization(0.0, 0.0) == 0.0
    assert diagram.delta_m(1.0e6, 0.0) == pytest.approx(1.0e6 - along_x, rel=1e-12)


def test_biaxial_diagram_beyond_the_axial_capacity_is_empty():
    diagram = column().biaxial(-1.0e8)
    assert len(diagram.m_x) == 0 and len(diagram.m_y) == 0 and diagram.n == -1.0e8
    assert not diagram.point_in_diagram(0.0, 0.0)
    assert diagram.utilization(1.0, 0.0) == INF and diagram.delta_m(1.0, 0.0) == INF
    # No moment is carried at an axial force no plane reaches, not even none.
    assert diagram.utilization(0.0, 0.0) == INF and diagram.delta_m(0.0, 0.0) == INF
    assert diagram.utilization_fixed(0.0, 0.0) == INF and diagram.delta_m_fixed(0.0, 0.0) == INF
    assert diagram.utilization_fixed(1.0, 2.0, "mx") == INF and diagram.delta_m_fixed(1.0, 2.0, "my") == INF


def test_fixed_component_queries():
    diagram = column().biaxial(0.0, n_points=24)
    inside, outside = (-1.0e8, 0.5e8), (-1.0e8, 6.0e8)
    assert diagram.point_in_diagram(*inside) and not diagram.point_in_diagram(*outside)
    for fixed in ("mx", "MX", "m_x", "M_X"):
        assert diagram.utilization_fixed(*inside, fixed=fixed) <= 1.0
        assert diagram.utilization_fixed(*outside, fixed=fixed) >= 1.0
    # The margin along the held line is not clamped: the edge's m_y at m_x = -1e8.
    edge = inside[1] - diagram.delta_m_fixed(*inside, fixed="mx")
    assert diagram.delta_m_fixed(*outside, fixed="mx") == pytest.approx(outside[1] - edge, rel=1e-12)
    assert diagram.utilization_fixed(*inside, fixed="mx") == pytest.approx(inside[1] / edge, rel=1e-12)
    assert diagram.utilization_fixed(*inside, "my") == diagram.utilization_fixed(*inside, "m_y")
    for point in (inside, outside):
        assert diagram.utilization_fixed(*point) == diagram.utilization(*point)
        assert diagram.delta_m_fixed(*point, fixed="N") == diagram.delta_m(*point)
    with pytest.raises(k.KorvalError, match=r"^unknown fixed component 'z' \(expected 'n', 'mx', or 'my'\)$"):
        diagram.utilization_fixed(0.0, 0.0, fixed="Z")
    with pytest.raises(k.KorvalError):
        diagram.delta_m_fixed(0.0, 0.0, "mxx")


def corner_beam():
    """300 x 500 drawn from its corner, five confined 20 mm bars: three at the bottom, two at the top."""
    section = k.ConcreteSection([(0.0, 0.0), (300.0, 0.0), (300.0, 500.0), (0.0, 500.0)], C30)
    section.add_bar_array_dia([(50.0, 50.0), (150.0, 50.0), (250.0, 50.0), (50.0, 450.0), (250.0, 450.0)], 20.0,
                              B500, True)
    return section


# From the origin, outside this diagram, the ray gave 0.398 to a point outside and 1.946 to
# one inside.
@pytest.mark.parametrize("m_x, m_y, inside", [(-60e6, -60e6, False), (-1.5e6 * 250.0 - 50e6, -1.5e6 * 150.0, True)],
                         ids=["outside", "inside"])
def test_ray_queries_start_inside_a_diagram_that_leaves_out_the_origin(m_x, m_y, inside):
    diagram = corner_beam().biaxial(-1.5e6, 72)
    assert not diagram.point_in_diagram(0.0, 0.0)
    assert diagram.point_in_diagram(m_x, m_y) is inside
    ratio, margin = diagram.utilization(m_x, m_y), diagram.delta_m(m_x, m_y)
    assert (ratio < 1.0 and margin < 0.0) if inside else (ratio > 1.0 and margin > 0.0)
    assert diagram.utilization_fixed(m_x, m_y, "n") == ratio and diagram.delta_m_fixed(m_x, m_y, "n") == margin


def corner_drawn_sections():
    """Sections drawn away from their centroid, each with an axial force within its range."""
    l_shape = l_section()
    return [(corner_beam(), -1.5e6), (corner_beam(), 4e5), (beam(), -1e6), (l_shape, -2.5e6), (l_shape, 1e6),
            (t_beam(), -3e6), (t_beam(), 1.5e6)]


@pytest.mark.parametrize("case", range(7))
def test_ray_ratio_agrees_with_the_inside_test_on_random_points(case):
    section, n_axial = corner_drawn_sections()[case]
    diagram = section.biaxial(n_axial, 36)
    m_x, m_y = np.asarray(diagram.m_x), np.asarray(diagram.m_y)
    reach = max(np.ptp(m_x), np.ptp(m_y))
    rng = np.random.default_rng(case)
    for a, b in zip(rng.uniform(m_x.min() - 0.3 * reach, m_x.max() + 0.3 * reach, 300),
                    rng.uniform(m_y.min() - 0.3 * reach, m_y.max() + 0.3 * reach, 300)):
        inside = diagram.point_in_diagram(a, b)
        ratio, margin = diagram.utilization(a, b), diagram.delta_m(a, b)
        assert (ratio <= 1.0) if inside else (ratio >= 1.0), (a, b, ratio)
        assert (ratio < 1.0) == (margin < 0.0) or abs(margin) < 1e-6 * reach, (a, b, ratio, margin)


def test_a_prestress_state_enters_the_biaxial_sweep():
    strand = k.StrandMaterial.eurocode(1640.0, 1860.0)
    section = column()
    section.add_tendon(0.0, -200.0, 600.0, strand)
    bare = section.biaxial(0.0, n_points=8)
    stressed = section.biaxial(0.0, n_points=8, prestress=k.PrestressState.uniform(1, 1000.0, 1.0))
    tension_below = section.ultimate_bending(0.0, 0.0, prestress=k.PrestressState.uniform(1, 1000.0, 1.0))
    assert stressed.m_x[4] == tension_below.m_x and bare.m_x[4] != stressed.m_x[4]


# --- Moment-curvature


def test_linear_section_follows_e_i_kappa():
    e_cm = k.ConcreteMaterial.eurocode(30.0).e_cm
    concrete = k.ConcreteMaterial.specifique(k.PiecewiseCubic([-0.0035, 0.0035], [(0.0, e_cm, 0.0, 0.0)], -0.0035,
                                                              0.0035))
    steel = k.SteelMaterial.eurocode(1500.0)  # stays elastic: eps_yd 0.0065, beyond the concrete's 0.0035
    section = k.ConcreteSection(BOX, concrete)
    section.add_bar_array_dia([(x, -250.0) for x in XS], 25.0, steel, True)
    section.add_bar_array_dia([(x, 250.0) for x in (-150.0, 150.0)], 25.0, steel, True)
    curve = section.moment_curvature(0.0, 0.0, steps=10)
    i_xx = section.homog_properties(steel.e_s / concrete.e_cm)[3]
    assert curve.moment[0] == 0.0
    np.testing.assert_allclose(curve.moment[1:], concrete.e_cm * i_xx * curve.kappa[1:], rtol=1e-9)
    assert curve.first_yield is None
    assert curve.kappa[-1] == curve.kappa_ult


def test_cracking_marker_of_a_rectangle_ignores_the_bars():
    curve = beam().moment_curvature(0.0, 0.0)
    f_ctm, e_cm = C30.f_ctm, C30.e_cm
    kappa_cr, m_cr = curve.cracking
    assert kappa_cr == pytest.approx(f_ctm / (e_cm * 250.0), rel=1e-12)
    assert m_cr == pytest.approx(f_ctm * 300.0 * 500.0**2 / 6.0, rel=1e-12)
    # With an axial force f = f_ctm - N / A; at N = f_ctm A the marker is gone.
    compressed = beam().moment_curvature(0.0, -3.0e5).cracking
    assert compressed[0] == pytest.approx((f_ctm + 2.0) / (e_cm * 250.0), rel=1e-12)
    assert column().moment_curvature(0.0, C30.f_ctm * 240000.0).cracking is None


def test_cracking_marker_at_an_angle_follows_its_own_formula():
    theta = 0.4
    section = column(top=False)
    curve = section.moment_curvature(theta, 0.0)
    area, cx, cy, i_xx, i_yy, i_xy = section.gross_properties()
    s, c = math.sin(theta), math.cos(theta)
    e = max((x - cx) * s - (y - cy) * c for x, y in BOX)
    kappa = C30.f_ctm / (e * C30.e_cm)
    chi_x, chi_y = kappa * s, -kappa * c
    expected = math.hypot(C30.e_cm * (i_yy * chi_x + i_xy * chi_y), C30.e_cm * (i_xx * chi_y + i_xy * chi_x))
    assert curve.cracking == pytest.approx((kappa, expected), rel=1e-12)


def test_curve_ends_at_the_ultimate_plane_and_finds_first_yield():
    section = beam()
    curve = section.moment_curvature(0.0, 0.0, steps=40)
    ultimate = section.ultimate_bending(0.0, 0.0)
    assert len(curve.kappa) == len(curve.moment) == 41
    assert curve.n == 0.0 and curve.moment_ult == ultimate.m_rd
    assert curve.moment[-1] == pytest.approx(ultimate.m_rd, rel=1e-9)
    assert np.all(np.diff(curve.kappa) > 0.0)
    kappa_y, m_y = curve.first_yield
    assert 0.0 < kappa_y < curve.kappa_ult and m_y == curve.moment_at(kappa_y)
    # Under-reinforced: the bars yield well before the concrete crushes.
    assert 0.8 * ultimate.m_rd < m_y < ultimate.m_rd


@pytest.mark.parametrize("steps, count", [(0, 3), (1, 3), (2, 3), (3, 4), (40, 41)])
def test_step_counts(steps, count):
    curve = beam().moment_curvature(steps=steps)
    assert len(curve.kappa) == count
    if count == 3:
        assert list(curve.kappa) == [0.0, curve.kappa_ult / 2, curve.kappa_ult]


def test_the_largest_step_count_fails_at_once():
    # q + 1 would wrap to 0 and the steps run for ever; it fails on reserving.
    with pytest.raises(BaseException) as info:
        beam().moment_curvature(steps=2**64 - 1)
    assert type(info.value).__name__ == "PanicError" and str(info.value) == "vector::reserve"


@requires_plain_allocator
def test_a_step_count_past_memory_fails_at_once():
    with pytest.raises(MemoryError):
        beam().moment_curvature(steps=2**40)


def test_moment_at_clamps_at_both_ends():
    curve = beam().moment_curvature(steps=4)
    assert curve.moment_at(-1.0) == curve.moment[0]
    assert curve.moment_at(2.0 * curve.kappa_ult) == curve.moment[-1]
    middle = 0.5 * (curve.kappa[1] + curve.kappa[2])
    assert curve.moment_at(middle) == pytest.approx(0.5 * (curve.moment[1] + curve.moment[2]), rel=1e-12)


def test_prestress_removes_the_cracking_marker():
    section = beam()
    assert section.moment_curvature().cracking is not None
    assert section.moment_curvature(prestress=k.PrestressState(0)).cracking is None


def test_axial_force_beyond_capacity_raises_the_ultimate_error():
    with pytest.raises(k.KorvalError, match="^singular warping system: ultimate bending: axial force outside "
                                            "the section capacity$"):
        beam().moment_curvature(0.0, -1.0e8)


# --- Python surface


def test_list_attributes_are_fresh_copies():
    diagram = column().biaxial(0.0, n_points=8)
    first, second = diagram.m_x, diagram.m_x
    assert first is not second and first.dtype == np.float64 and first.ndim == 1
    first[:] = 0.0
    assert np.all(diagram.m_x == second) and np.any(second != 0.0)
    curve = beam().moment_curvature(steps=4)
    kappa = curve.kappa
    kappa[0] = 99.0
    assert curve.kappa[0] == 0.0
    nm = column().moment_interaction()
    n = nm.n
    n += 1.0
    assert nm.n[0] == n[0] - 1.0
    lower = nm.m_min
    lower[:] = 0.0
    assert nm.m_min is not lower and nm.m_min.dtype == np.float64 and np.any(nm.m_min != 0.0)


def test_signatures_and_docstrings():
    assert k.MomentInteraction.capacity.__text_signature__ == "($self, n)"
    assert k.MomentInteraction.capacity.__doc__ is None
    assert k.MomentInteraction.point_in_diagram.__doc__ is None
    assert k.BiaxialDiagram.point_in_diagram.__doc__ is None
    assert k.MomentCurvature.moment_at.__text_signature__ == "($self, kappa)"
    assert k.MomentInteraction.delta_m.__doc__.startswith(
        "Signed margin to the envelope edge `ΔM = |m| - capacity(n)` (negative => justified).")
    assert k.MomentInteraction.utilization.__doc__.startswith("Signed utilization ratio `r = |m| / capacity(n)`")
    assert k.BiaxialDiagram.utilization.__doc__ == (
        "Signed utilization along the moment-resultant ray `r = |M| / |M_edge|` (< 1 justified).")
    assert k.BiaxialDiagram.utilization_fixed.__text_signature__ == '($self, m_x, m_y, fixed="n")'
    assert k.ConcreteSection.biaxial.__text_signature__ == "($self, n, n_points=48, prestress=None, reconciliation=None)"
    assert k.ConcreteSection.moment_curvature.__doc__.startswith(
        "Moment-curvature at axial force `n` and NA orientation `theta`. ")
    assert k.ConcreteSection.moment_interaction.__doc__ == "N-M interaction diagram for NA orientation `theta`."
    assert k.MomentCurvature.cracking.__doc__.startswith("Cracking marker `(kappa_cr, M_cr)` or `None`")
    assert [name for name in vars(k.MomentCurvature) if not name.startswith("_")] == [
        "moment_at", "kappa", "moment", "n", "kappa_ult", "moment_ult", "cracking", "first_yield"]
    for cls in (k.MomentInteraction, k.BiaxialDiagram, k.MomentCurvature):
        with pytest.raises(TypeError):
            cls()


def test_argument_errors_name_the_parameter():
    section = column()
    with pytest.raises(OverflowError) as info:
        section.moment_interaction(0.0, n_points=-1)
    assert info.value.__notes__ == ["while processing 'n_points'"]
    with pytest.raises(TypeError) as info:
        section.biaxial(0.0, reconciliation=k.PrestressState(0))
    assert info.value.__notes__ == ["while processing 'reconciliation'"]
    with pytest.raises(TypeError) as info:
        section.biaxial(0.0, n_points=8).delta_m("a", 0.0)
    assert info.value.__notes__ == ["while processing 'm_x'"]
    with pytest.raises(TypeError):
        section.biaxial()


# --- Determinism across worker counts

# NumPy is imported before the script makes any float: under the leak check, NumPy's
# import-time objects are matched by their allocation stacks, and floats the script
# had freed would lend them its own stacks through the interpreter's free list.
SWEEPS = """
import math, sys
import numpy
import korval._korval as k
C30 = k.ConcreteMaterial.eurocode(30.0)
B500 = k.SteelMaterial.eurocode(500.0, hardening=True)
ring = [(300.0 * math.cos(2 * math.pi * i / 64), 250.0 * math.sin(2 * math.pi * i / 64)) for i in range(64)]
section = k.ConcreteSection(ring, C30)
section.add_bar_array_dia([(240.0 * math.cos(2 * math.pi * i / 20 + 0.1), 190.0 * math.sin(2 * math.pi * i / 20 + 0.1))
                           for i in range(20)], 20.0, B500, True)
# Under compression at the top, this beam's moment changes sign in the fully compressed range.
beam = k.ConcreteSection([(-150.0, -250.0), (150.0, -250.0), (150.0, 250.0), (-150.0, 250.0)], C30)
beam.add_bar_array_dia([(-100.0, -200.0), (0.0, -200.0), (100.0, -200.0)], 20.0, B500, True)
beam.add_bar_array_dia([(-100.0, 200.0), (100.0, 200.0)], 12.0, B500, True)
# Compressed at the bottom, its moment changes sign in the partially compressed range too;
# the T's level steps leave gaps in N that the bounded sweep refines.
tee = k.ConcreteSection([(0.0, 0.0), (300.0, 0.0), (300.0, 600.0), (800.0, 600.0), (800.0, 750.0), (-500.0, 750.0),
                         (-500.0, 600.0), (0.0, 600.0)], C30)
tee.add_bar_array([(50.0, 50.0), (150.0, 50.0), (250.0, 50.0)], 1963.5, B500, True)
tee.add_bar_array([(-400.0, 700.0), (700.0, 700.0)], 113.1, B500, True)
out = [section.moment_interaction(0.3, 60), section.bounded_strain_interaction(0.3, 60), section.biaxial(-1.0e6, 36),
       beam.moment_interaction(0.0), beam.bounded_strain_interaction(0.0)]
sys.stdout.write("|".join(a.hex() for a in (out[0].n.tobytes(), out[0].m.tobytes(), out[1].n.tobytes(),
                                            out[1].m.tobytes(), out[2].m_x.tobytes(), out[2].m_y.tobytes(),
                                            out[3].n.tobytes(), out[3].m.tobytes(), out[4].n.tobytes(),
                                            out[4].m.tobytes())))
for d in (beam.moment_interaction(math.pi), beam.bounded_strain_interaction(math.pi),
          tee.bounded_strain_interaction(math.pi)):
    sys.stdout.write("|" + d.n.tobytes().hex() + "|" + d.m.tobytes().hex())
# Where the beam carries no zero moment, the queries read the planes of theta + pi too.
for d in out[3:]:
    for n in numpy.linspace(d.n[0], d.n[-1], 41):
        sys.stdout.write("|" + " ".join(float(v).hex() for v in (d.capacity(n), d.utilization(n, 3.0e7),
                                                                  d.delta_m(n, -3.0e7))))
"""


def test_sweeps_give_the_same_bits_with_one_and_eight_workers(outputs_by_workers):
    runs = outputs_by_workers(SWEEPS)
    assert runs[0] == runs[1] and len(runs[0]) > 1000
