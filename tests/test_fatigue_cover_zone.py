"""The checks on the uncracked elastic state: simplified fatigue and the cover zone."""

import math
import random

import numpy as np
import pytest

import korval._korval as k

C30 = k.ConcreteMaterial.eurocode(30.0)  # f_ck 30, f_ctm 2.8965, E_cm 32836.57
B500 = k.SteelMaterial.eurocode(500.0)
STRAND = k.StrandMaterial.eurocode(1640.0, 1860.0)  # service limit 0.8 f_pk = 1488
RECT = [(0.0, 0.0), (300.0, 0.0), (300.0, 600.0), (0.0, 600.0)]
FATIGUE_FIELDS = ["sigma_p", "sigma_p_limit", "sigma_c", "sigma_c_limit", "sigma_ct", "sigma_ct_limit", "sigma_s",
                  "sigma_s_limit", "ok"]
COVER_FIELDS = ["sigma_t_zone", "f_tlim_ze", "sigma_t_outside", "f_tlim_hze", "ok"]
# Sagging about the centroid: the action triple is taken about the section's origin.
SAG = (0.0, -60e6, 0.0)


def values(verdict, names):
    return [getattr(verdict, name) for name in names]


def section(bars=True, tendons=()):
    s = k.ConcreteSection(RECT, C30)
    if bars:
        s.add_bar_array_dia([(50.0, 50.0), (250.0, 50.0)], 20.0, B500)
    for x, y in tendons:
        s.add_tendon(x, y, 1000.0, STRAND)
    return s


def prestressed(tension=1000.0):
    return section(tendons=[(150.0, 150.0)]), k.PrestressState.uniform(1, tension, 1.0)


# --- Fatigue


def test_fatigue_of_a_reinforced_section():
    s = section()
    v = s.fatigue(*SAG)
    state = s.elastic_uncracked_stress(*SAG)
    assert v.sigma_ct == pytest.approx(state.concrete_stress_max, rel=1e-15)
    # 3.6 MPa of uncracked tension is over f_ctm: the bars and the compressed concrete are
    # read on the cracked section.
    assert v.sigma_c == pytest.approx(-s.elastic_cracked_stress(*SAG).concrete_stress_min, rel=1e-15)
    assert v.sigma_s == max(abs(row[3]) for row in s.elastic_cracked_stress(*SAG).bars)
    assert (v.sigma_p, v.sigma_p_limit) == (0.0, 0.0)  # no tendons: the leg passes
    assert v.sigma_c_limit == 18.0
    assert v.sigma_ct_limit == pytest.approx(0.7 * C30.f_ctm, rel=1e-15)
    assert v.sigma_s_limit == math.inf
    assert v.ok  # compression governs by default, whatever the tension


@pytest.mark.parametrize(
    "direction, f_ct_limit, ok",
    [
        ("compression", 0.0, True),     # reports the tension, does not judge it
        ("COMPR", None, True),
        ("c", None, True),
        ("traction", None, False),     # 3.6 MPa of tension over 0.7 f_ctm
        ("Tension", 10.0, True),
        ("t", 0.0, False),
        ("tous", 10.0, True),
        ("both", None, False),
        ("ALL", 10.0, True),
    ],
)
def test_fatigue_directions(direction, f_ct_limit, ok):
    v = section().fatigue(*SAG, direction=direction, f_ct_limit=f_ct_limit)
    assert v.sigma_ct > 0.7 * C30.f_ctm
    assert v.sigma_ct_limit == (0.7 * C30.f_ctm if f_ct_limit is None else f_ct_limit)
    assert v.ok is ok


def test_fatigue_rejects_unknown_directions():
    with pytest.raises(k.KorvalError, match=r'^unknown fatigue direction "tensile" \(expected \'compression\', \'traction\', or \'tous\'\)$'):
        section().fatigue(*SAG, direction="Tensile")


def test_fatigue_with_tendons():
    s, state = prestressed()
    # Without a state the tendons take no part, but the limit is still theirs.
    plain = s.fatigue(*SAG)
    assert plain.sigma_p == 0.0 and plain.sigma_p_limit == pytest.approx(1488.0, rel=1e-15) and plain.ok
    v = s.fatigue(*SAG, prestress=state)
    tendon = s.elastic_uncracked_stress(*SAG, prestress=state).tendons[0]
    assert v.sigma_p == pytest.approx(abs(tendon[3]), rel=1e-15)
    assert 900.0 < v.sigma_p < 1000.0  # the elastic shortening outweighs the sagging
    # A tighter strand limit fails the tendon leg; the smallest over the tendons counts.
    s.add_tendon(150.0, 450.0, 100.0, STRAND.with_sls_stress_limit(900.0))
    state.set(1, 0.0, 1.0)  # the added tendon untensioned and bonded
    assert s.fatigue(*SAG, prestress=state).sigma_p_limit == 900.0
    assert not s.fatigue(*SAG, prestress=state).ok


def deep_beam():
    """300 x 600 centred on the origin, 3 phi 20 near the bottom under the simplified 300 MPa cap."""
    s = k.ConcreteSection([(-150.0, -300.0), (150.0, -300.0), (150.0, 300.0), (-150.0, 300.0)], C30)
    s.add_bar_array_dia([(-100.0, -250.0), (0.0, -250.0), (100.0, -250.0)], 20.0, B500.with_fatigue_simplifie(300))
    return s


@pytest.mark.parametrize("m_x, cracked", [(-200e6, True), (-20e6, False)])
def test_fatigue_reads_the_bars_cracked_beyond_f_ctm(m_x, cracked):
    """Concrete torn beyond f_ctm leaves the bars and the compressed concrete to the cracked
    section; the tension leg stays that of the uncracked state."""
    s = deep_beam()
    v = s.fatigue(0.0, m_x, 0.0)
    uncracked = s.elastic_uncracked_stress(0.0, m_x, 0.0)
    assert (uncracked.concrete_stress_max > C30.f_ctm) is cracked
    read = s.elastic_cracked_stress(0.0, m_x, 0.0) if cracked else uncracked
    assert v.sigma_s == max(abs(row[3]) for row in read.bars)
    assert (v.sigma_c, v.sigma_ct) == (-read.concrete_stress_min, uncracked.concrete_stress_max)
    assert v.ok is not cracked


def test_fatigue_of_a_cracked_beam_fails_its_cap():
    v = deep_beam().fatigue(0.0, -200e6, 0.0)
    assert v.sigma_s == pytest.approx(418.06, abs=5e-3)  # 51.3 MPa on the uncracked section
    assert v.sigma_s_limit == 300.0 and v.ok is False


def cracked_rectangle_peak(width, depth, a_s, modular_ratio, moment):
    """The textbook cracked rectangle under pure bending, one layer of bars at depth d:
    the neutral axis from b x^2 / 2 = n A_s (d - x), the compression peak M x / I_cr."""
    n_a = modular_ratio * a_s
    x = (-n_a + math.sqrt(n_a * n_a + 2.0 * width * n_a * depth)) / width
    i_cr = width * x**3 / 3.0 + n_a * (depth - x) ** 2
    return abs(moment) * x / i_cr


@pytest.mark.parametrize(
    "grade, width, height, cover, xs, dia, m_x, uncracked_peak",
    [
        (30.0, 300.0, 500.0, 50.0, (60.0, 120.0, 180.0, 240.0), 25.0, -184e6, 13.65),  # 20.01 cracked, x 153.70
        (25.0, 200.0, 400.0, 40.0, (40.0, 100.0, 160.0), 16.0, -55e6, 9.83),           # 16.86 cracked, x 99.85
    ],
)
def test_fatigue_reads_the_concrete_cracked_with_the_bars(grade, width, height, cover, xs, dia, m_x, uncracked_peak):
    """A beam cracked by its moment peaks higher in its smaller compression zone: the
    cracked peak fails 0.6 f_ck where the uncracked one would pass."""
    concrete = k.ConcreteMaterial.eurocode(grade)
    s = k.ConcreteSection([(0.0, 0.0), (width, 0.0), (width, height), (0.0, height)], concrete)
    s.add_bar_array_dia([(x, cover) for x in xs], dia, B500)
    v = s.fatigue(0.0, m_x, 0.0)
    uncracked = s.elastic_uncracked_stress(0.0, m_x, 0.0)
    assert -uncracked.concrete_stress_min == pytest.approx(uncracked_peak, abs=5e-3)
    assert v.sigma_ct == uncracked.concrete_stress_max > concrete.f_ctm  # the tension leg stays uncracked
    assert v.sigma_c == -s.elastic_cracked_stress(0.0, m_x, 0.0).concrete_stress_min
    a_s = len(xs) * math.pi * dia**2 / 4.0
    hand = cracked_rectangle_peak(width, height - cover, a_s, B500.e_s / concrete.e_cm, m_x)
    assert v.sigma_c == pytest.approx(hand, rel=1e-9)
    assert uncracked_peak < v.sigma_c_limit == 0.6 * grade < v.sigma_c
    assert v.ok is False
    for direction in ("traction", "tous"):  # the tension leg fails as well
        assert s.fatigue(0.0, m_x, 0.0, direction=direction).ok is False


def test_fatigue_reads_the_tendons_cracked_beyond_f_ctm():
    s, state = prestressed()
    sagging = (0.0, -400e6, 0.0)  # past the decompression and f_ctm at the bottom
    assert s.elastic_uncracked_stress(*sagging, prestress=state, phi=1.0).concrete_stress_max > C30.f_ctm
    cracked = s.elastic_cracked_stress(*sagging, prestress=state, phi=1.0)
    v = s.fatigue(*sagging, prestress=state, phi=1.0)
    assert v.sigma_p == max(abs(row[3]) for row in cracked.tendons)
    assert v.sigma_s == max(abs(row[3]) for row in cracked.bars)
    assert v.sigma_c == -cracked.concrete_stress_min


def test_fatigue_long_term_modulus_only_with_prestress():
    s = section()
    reference = values(s.fatigue(*SAG), FATIGUE_FIELDS)
    assert values(s.fatigue(*SAG, reconciliation=k.Reconciliation.weighted_law(0.3), phi=2.0),
                  FATIGUE_FIELDS) == reference
    s, state = prestressed()
    short = s.fatigue(*SAG, prestress=state, phi=0.0)
    long = s.fatigue(*SAG, prestress=state, phi=2.0)
    assert long.sigma_p != short.sigma_p
    with pytest.raises(k.KorvalError, match="creep coefficient"):
        s.fatigue(*SAG, prestress=state, phi=-1.0)


def test_fatigue_bar_cap_of_the_first_bar():
    capped = k.ConcreteSection(RECT, C30)
    capped.add_bar(50.0, 50.0, 314.0, B500.with_fatigue_simplifie(5.0))
    capped.add_bar(250.0, 50.0, 314.0, B500)
    v = capped.fatigue(*SAG)
    assert v.sigma_s_limit == 5.0 and v.sigma_s > 5.0 and not v.ok
    flipped = k.ConcreteSection(RECT, C30)
    flipped.add_bar(250.0, 50.0, 314.0, B500)
    flipped.add_bar(50.0, 50.0, 314.0, B500.with_fatigue_simplifie(5.0))
    assert flipped.fatigue(*SAG).sigma_s_limit == math.inf


def test_fatigue_arguments():
    assert k.ConcreteSection.fatigue.__text_signature__ == (
        '($self, n, m_x, m_y, prestress=None, direction="compression", f_ct_limit=None, reconciliation=None, '
        "phi=0.0)")
    assert k.FatigueVerdict.__doc__ == "Simplified fatigue verdict."
    with pytest.raises(TypeError, match="Reconciliation"):
        section().fatigue(*SAG, reconciliation=0.5)
    with pytest.raises(TypeError) as info:
        section().fatigue(*SAG, phi=None)
    assert any("phi" in note for note in getattr(info.value, "__notes__", []))


# --- Cover zone


@pytest.mark.parametrize(
    "reconciliation, phi, modulus",
    [
        (None, 0.0, C30.e_cm),
        (None, 1.5, C30.e_cm / 2.5),
        (k.Reconciliation.return_to_zero("instantane"), 1.5, C30.e_cm),
        (k.Reconciliation.weighted_law(0.4), 1.5, 0.6 * C30.e_cm / 2.5 + 0.4 * C30.e_cm),
    ],
)
def test_cover_zone_samples_by_the_rule(reconciliation, phi, modulus):
    s, state = prestressed()
    action = (0.0, 90e6, 0.0)  # hogging on top of the prestress: tension at the top face
    v = s.cover_zone(*action, state, 1.0, 2.0, reconciliation, phi)
    plane_state = s.elastic_uncracked_stress(*action, prestress=state, reconciliation=reconciliation, phi=phi)
    assert plane_state.plane[2] != 0.0
    zone, outside = brute_force_maxima(plane_state.plane, modulus)
    assert v.sigma_t_zone == pytest.approx(zone, rel=1e-12, abs=1e-12)
    assert v.sigma_t_outside == pytest.approx(outside, rel=1e-12, abs=1e-12)
    assert (v.f_tlim_ze, v.f_tlim_hze) == (1.0, 2.0)
    assert v.ok is (zone <= 1.0 + 1e-9 and outside <= 2.0 + 1e-9)


def brute_force_maxima(plane, modulus, outline=RECT, tendons=((150.0, 150.0),), holes=()):
    """The largest stress of the plane over the concrete within 100 mm of a tendon and over
    the concrete beyond, where a linear stress peaks on each region: a contour vertex, a
    crossing of a zone's circle with a contour edge or with another circle, a circle's point
    farthest up the gradient, and the tendon centres (a flat plane). A point on a circle
    belongs to both regions; one outside the concrete to neither."""
    eps0, chi_x, chi_y = plane
    rings = [outline, *holes]
    points = [(float(x), float(y)) for ring in rings for x, y in ring]
    for ring in rings:
        for i, (ax, ay) in enumerate(ring):
            bx, by = ring[(i + 1) % len(ring)]
            dx, dy = bx - ax, by - ay
            for tx, ty in tendons:  # |a + t d - c| = 100
                a2, b1, c0 = dx * dx + dy * dy, (ax - tx) * dx + (ay - ty) * dy, (ax - tx) ** 2 + (ay - ty) ** 2
                root = b1 * b1 - a2 * (c0 - 1e4)
                if a2 > 0.0 and root >= 0.0:
                    points += [(ax + t * dx, ay + t * dy) for t in ((-b1 - math.sqrt(root)) / a2,
                                                                     (-b1 + math.sqrt(root)) / a2) if 0.0 <= t <= 1.0]
    g = math.hypot(chi_x, chi_y)
    for i, (tx, ty) in enumerate(tendons):
        points.append((tx, ty))
        if g > 0.0:
            points.append((tx + 100.0 * chi_x / g, ty + 100.0 * chi_y / g))
        for ux, uy in tendons[i + 1:]:
            half = math.hypot(ux - tx, uy - ty) / 2.0
            if 0.0 < half <= 100.0:
                across = math.sqrt(1e4 - half * half) / (2.0 * half)
                mx, my = (tx + ux) / 2.0, (ty + uy) / 2.0
                points += [(mx - across * (uy - ty), my + across * (ux - tx)),
                           (mx + across * (uy - ty), my - across * (ux - tx))]
    zone, outside = -math.inf, -math.inf
    for x, y in points:
        if not in_concrete(x, y, outline, holes):
            continue
        stress = modulus * (eps0 + chi_x * x + chi_y * y)
        nearest = min((math.hypot(x - tx, y - ty) for tx, ty in tendons), default=math.inf)
        if nearest <= 100.0 + 1e-7:
            zone = max(zone, stress)
        if nearest >= 100.0 - 1e-7:
            outside = max(outside, stress)
    return zone, outside


def in_concrete(x, y, outline, holes, tolerance=1e-7):
    def on_edge(ring):
        for i, (ax, ay) in enumerate(ring):
            bx, by = ring[(i + 1) % len(ring)]
            dx, dy = bx - ax, by - ay
            t = min(max(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0), 1.0)
            if math.hypot(ax + t * dx - x, ay + t * dy - y) <= tolerance:
                return True
        return False

    def inside(ring):  # even-odd
        crossings = 0
        for i, (ax, ay) in enumerate(ring):
            bx, by = ring[(i + 1) % len(ring)]
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                crossings += 1
        return crossings % 2 == 1

    return (on_edge(outline) or inside(outline)) and not any(inside(h) and not on_edge(h) for h in holes)


class DenseRegions:
    """An independent reference: the boundary of the concrete within and beyond the zones,
    sampled every `step` mm along the contours and the zones' circles. A plane peaks on the
    boundary of each region, so its largest sample is the region's maximum to within the
    gradient times the step."""

    def __init__(self, outline, tendons, holes=(), step=0.02):
        rings = [np.asarray(ring, float) for ring in (outline, *holes)]
        edges = []
        for ring in rings:
            for a, b in zip(ring, np.roll(ring, -1, axis=0)):
                t = np.arange(0.0, 1.0, step / np.hypot(*(b - a)))
                edges.append(a + t[:, None] * (b - a))
        edges = np.concatenate(edges)
        angles = np.arange(0.0, 2.0 * math.pi, step / 100.0)
        circles = np.concatenate([np.stack([tx + 100.0 * np.cos(angles), ty + 100.0 * np.sin(angles)], 1)
                                  for tx, ty in tendons])
        circles = circles[self.enclosed(circles, rings[0]) & ~np.any([self.enclosed(circles, h) for h in rings[1:]],
                                                                      axis=0)]
        near_edges, near_circles = self.nearest(edges, tendons), self.nearest(circles, tendons)
        self.zone = np.concatenate([edges[near_edges <= 100.0], circles])
        self.outside = np.concatenate([edges[near_edges > 100.0], circles[near_circles >= 100.0 - 1e-9]])
        self.step = step

    @staticmethod
    def enclosed(points, ring):
        x, y = points[:, 0], points[:, 1]
        inside = np.zeros(len(points), bool)
        for (ax, ay), (bx, by) in zip(ring, np.roll(ring, -1, axis=0)):
            if ay != by:
                inside ^= ((ay > y) != (by > y)) & (x < ax + (y - ay) * (bx - ax) / (by - ay))
        return inside

    @staticmethod
    def nearest(points, tendons):
        return np.min([np.hypot(points[:, 0] - tx, points[:, 1] - ty) for tx, ty in tendons], axis=0)

    def maxima(self, plane, modulus):
        """Both maxima and how far above them the true ones may lie (MPa)."""
        eps0, chi_x, chi_y = plane
        def peak(points):
            return (modulus * (eps0 + chi_x * points[:, 0] + chi_y * points[:, 1])).max() if len(points) else -math.inf
        return peak(self.zone), peak(self.outside), modulus * math.hypot(chi_x, chi_y) * self.step


def test_cover_zone_counts_the_point_on_its_edge():
    # 100 mm up the gradient from (200, 150) lands at 100.00000000000001 mm: once filed
    # outside, the zone read -1.434 MPa and passed.
    s = k.ConcreteSection([(0.0, 0.0), (400.0, 0.0), (400.0, 1000.0), (0.0, 1000.0)], k.ConcreteMaterial.eurocode(40))
    s.add_tendon(200.0, 150.0, 1500.0, STRAND)
    v = s.cover_zone(0.0, -915025352.1271303, -80054345.14994042, k.PrestressState.uniform(1, 1200.0, 1.0),
                     f_tlim_ze=0.0, f_tlim_hze=3.0)
    assert v.sigma_t_zone == pytest.approx(0.30, abs=5e-3)
    assert v.ok is False


T_BEAM = [(0.0, 0.0), (260.0, 0.0), (260.0, 750.0), (700.0, 750.0), (700.0, 900.0), (-440.0, 900.0), (-440.0, 750.0),
          (0.0, 750.0)]
T_TENDONS = ((60.0, 110.0), (200.0, 110.0), (130.0, 230.0))


def test_cover_zone_random_actions_against_the_rule():
    """Seeded random actions on a T beam of three tendons, whose zones cross the web's faces:
    whichever way the gradient points, both maxima are those of the concrete within and
    beyond the zones (the point 100 mm up the gradient counts only where it is concrete)."""
    c45 = k.ConcreteMaterial.eurocode(45.0)
    s = k.ConcreteSection(T_BEAM, c45)
    for x, y in T_TENDONS:
        s.add_tendon(x, y, 900.0, STRAND)
    state = k.PrestressState.uniform(3, 1300.0, 1.0)
    rng = random.Random(20240917)
    for _ in range(150):
        action = (rng.uniform(-4e6, 1e6), rng.uniform(-2e9, 2e9), rng.uniform(-6e8, 6e8))
        v = s.cover_zone(*action, state, 0.5, 2.0, None, 1.0)
        plane = s.elastic_uncracked_stress(*action, prestress=state, phi=1.0).plane
        zone, outside = brute_force_maxima(plane, c45.e_cm / 2.0, T_BEAM, T_TENDONS)
        assert v.sigma_t_zone == pytest.approx(zone, rel=1e-12, abs=1e-12), action
        assert v.sigma_t_outside == pytest.approx(outside, rel=1e-12, abs=1e-12), action
        assert v.ok is (zone <= 0.5 + 1e-9 and outside <= 2.0 + 1e-9)


def test_cover_zone_reads_the_concrete_where_a_zone_crosses_the_soffit():
    # One tendon 60 above the soffit and 60 in from the side: its zone's circle crosses the
    # soffit at x = 140 - sqrt(100^2 - 60^2) = 60. The tension rises towards the soffit and
    # towards +x, less steeply across: beyond the zone it peaks at (60, 0), within it at the
    # corner (200, 0), 84.9 from the tendon. Read every 25 mm, the outside gave 7.802 (at
    # x = 50) and passed a limit of 7.9; the zone gave 10.271, 100 mm down the gradient from
    # the tendon, below the soffit.
    s = k.ConcreteSection([(-200.0, 0.0), (200.0, 0.0), (200.0, 800.0), (-200.0, 800.0)], C30)
    s.add_tendon(140.0, 60.0, 1000.0, STRAND)
    state = k.PrestressState.uniform(1, 1000.0, 1.0)
    action = (0.0, -800e6, 200e6)
    eps0, chi_x, chi_y = s.elastic_uncracked_stress(*action, prestress=state).plane
    assert 0.0 < chi_x < -chi_y

    def stress(x, y):
        return C30.e_cm * (eps0 + chi_x * x + chi_y * y)

    v = s.cover_zone(*action, state, 11.0, 7.9)
    assert v.sigma_t_outside == pytest.approx(stress(60.0, 0.0), rel=1e-13)
    assert v.sigma_t_zone == pytest.approx(stress(200.0, 0.0), rel=1e-13)
    assert 7.9 < v.sigma_t_outside < 8.0 and not v.ok


def test_cover_zone_reads_where_two_zones_meet():
    # Two tendons 100 apart in a strip 120 wide: their circles cross at (0, 50 sqrt(3)), and
    # the bottom 80 mm lies within the zones (its corners 80.6 from the nearer tendon). Under
    # sagging, the concrete beyond the zones is least compressed at that crossing, below the
    # circles' crossings with the sides at y = sqrt(100^2 - 10^2) = 99.5. Read every 25 mm
    # the outside gave -7.876 and the zone 2.724, below the strip.
    s = k.ConcreteSection([(-60.0, -80.0), (60.0, -80.0), (60.0, 400.0), (-60.0, 400.0)], C30)
    s.add_tendon_array([(-50.0, 0.0), (50.0, 0.0)], 300.0, STRAND)
    state = k.PrestressState.uniform(2, 1000.0, 1.0)
    action = (0.0, -150e6, 0.0)
    eps0, chi_x, chi_y = s.elastic_uncracked_stress(*action, prestress=state).plane
    assert chi_y < 0.0 and abs(chi_x) < 1e-12 * abs(chi_y)

    def stress(x, y):
        return C30.e_cm * (eps0 + chi_x * x + chi_y * y)

    v = s.cover_zone(*action, state)
    assert v.sigma_t_outside == pytest.approx(stress(0.0, 50.0 * math.sqrt(3.0)), rel=1e-12)
    assert v.sigma_t_zone == pytest.approx(max(stress(-60.0, -80.0), stress(60.0, -80.0)), rel=1e-12)


# Outline, voids, tendons (x, y, duct), and the ranges of the seeded tensions and actions
# (MPa, kN, kNm, kNm).
COVER_FIXTURES = {
    # Two ducts 60 above the soffit, 60 from the sides. Read every 25 mm and 100 mm up the
    # gradient, 51 of these outside maxima read low (by up to 0.198 MPa) and 106 zone maxima
    # high, from points below the soffit.
    "rectangle, two ducts": ([(-200.0, 0.0), (200.0, 0.0), (200.0, 800.0), (-200.0, 800.0)], [],
                             [(-140.0, 60.0, 60.0), (140.0, 60.0, 60.0)],
                             (700.0, 1200.0), (-500.0, 500.0), (-900.0, 200.0), (-200.0, 200.0)),
    # Zones across the void's corner and faces; one touches its soffit.
    "box with a void": ([(0.0, 0.0), (600.0, 0.0), (600.0, 800.0), (0.0, 800.0)],
                        [[(150.0, 250.0), (450.0, 250.0), (450.0, 550.0), (150.0, 550.0)]],
                        [(100.0, 200.0, 0.0), (300.0, 150.0, 0.0), (520.0, 140.0, 0.0)],
                        (700.0, 1300.0), (-1000.0, 1000.0), (-600.0, 600.0), (-400.0, 400.0)),
    # Overlapping zones in a slab, one reaching its top face.
    "slab, close tendons": ([(0.0, 0.0), (1000.0, 0.0), (1000.0, 200.0), (0.0, 200.0)], [],
                            [(400.0, 50.0, 0.0), (450.0, 50.0, 0.0), (520.0, 60.0, 0.0), (600.0, 150.0, 0.0)],
                            (700.0, 1300.0), (-300.0, 300.0), (-150.0, 150.0), (-300.0, 300.0)),
}


@pytest.mark.parametrize("fixture", COVER_FIXTURES)
def test_cover_zone_maxima_are_those_of_the_concrete_within_and_beyond_the_zones(fixture):
    outline, holes, tendons, tension, n, m_x, m_y = COVER_FIXTURES[fixture]
    s = k.ConcreteSection(outline, C30)
    for hole in holes:
        s.add_hole(hole)
    for x, y, duct in tendons:
        s.add_tendon(x, y, 1000.0, STRAND, duct_dia=duct)
    centres = [(x, y) for x, y, _ in tendons]
    dense = DenseRegions(outline, centres, holes)
    rng = random.Random(20261213)
    for _ in range(150):
        state = k.PrestressState.uniform(len(tendons), rng.uniform(*tension), 1.0)
        action = (rng.uniform(*n) * 1e3, rng.uniform(*m_x) * 1e6, rng.uniform(*m_y) * 1e6)
        v = s.cover_zone(*action, state)
        plane = s.elastic_uncracked_stress(*action, prestress=state).plane
        zone, outside = brute_force_maxima(plane, C30.e_cm, outline, centres, holes)
        assert (v.sigma_t_zone, v.sigma_t_outside) == pytest.approx((zone, outside), rel=1e-12, abs=1e-12), action
        sampled_zone, sampled_outside, spacing = dense.maxima(plane, C30.e_cm)
        assert sampled_zone - 1e-9 <= v.sigma_t_zone <= sampled_zone + spacing, action
        assert sampled_outside - 1e-9 <= v.sigma_t_outside <= sampled_outside + spacing, action


def test_cover_zone_limit_tolerance():
    s, state = prestressed()
    action = (0.0, 90e6, 0.0)
    v = s.cover_zone(*action, state)
    assert v.f_tlim_hze == v.f_tlim_ze == 0.0  # outside defaults to the zone limit
    top = v.sigma_t_outside
    assert top > 0.0
    assert s.cover_zone(*action, state, 100.0, top - 1e-10).ok
    assert not s.cover_zone(*action, state, 100.0, top - 1e-8).ok


def test_cover_zone_without_tendons_or_curvature():
    plain = section()
    v = plain.cover_zone(*SAG, k.PrestressState(0), 0.0, 10.0)
    assert v.sigma_t_zone == -math.inf and v.ok  # no sample in the zone
    # Pure compression through the centroid of a symmetric section: a flat plane.
    s = section(bars=False, tendons=[(150.0, 300.0)])
    v = s.cover_zone(-1e6, -1e6 * 300.0, -1e6 * 150.0, k.PrestressState.uniform(1, 1000.0, 1.0))
    assert v.sigma_t_zone == pytest.approx(v.sigma_t_outside, rel=1e-9)
    assert v.sigma_t_zone < 0.0 and v.ok


def test_cover_zone_repeated_closing_vertex_changes_nothing():
    s, state = prestressed()
    closed = k.ConcreteSection([*RECT, RECT[0]], C30)
    closed.add_bar_array_dia([(50.0, 50.0), (250.0, 50.0)], 20.0, B500)
    closed.add_tendon(150.0, 150.0, 1000.0, STRAND)
    action = (0.0, 90e6, 0.0)
    assert values(closed.cover_zone(*action, state), COVER_FIELDS) == pytest.approx(
        values(s.cover_zone(*action, state), COVER_FIELDS), rel=1e-12)


def test_cover_zone_arguments():
    assert k.ConcreteSection.cover_zone.__text_signature__ == (
        "($self, n, m_x, m_y, prestress, f_tlim_ze=0.0, f_tlim_hze=None, reconciliation=None, phi=0.0)")
    assert k.CoverZoneVerdict.__doc__ == "Cover-zone tensile-limit verdict."
    s, state = prestressed()
    for kwargs, name in [({"prestress": None}, "prestress"), ({"f_tlim_ze": None}, "f_tlim_ze"),
                         ({"phi": None}, "phi")]:
        arguments = {"prestress": state, **kwargs}
        with pytest.raises(TypeError) as info:
            s.cover_zone(0.0, 0.0, 0.0, **arguments)
        assert any(name in note for note in getattr(info.value, "__notes__", []))
    with pytest.raises(TypeError, match="Reconciliation"):
        s.cover_zone(0.0, 0.0, 0.0, state, reconciliation="identique")
