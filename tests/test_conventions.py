"""The units, signs and axes that the README states for concrete sections, each checked
on a small section drawn at the origin and the same section moved away from it."""

import math

import numpy as np
import pytest

import korval._korval as k

C30 = k.ConcreteMaterial.eurocode(30.0)
B500 = k.SteelMaterial.eurocode(500.0)
N = -500e3  # N, compression
DY = 1000.0  # mm, the move of the second drawing


def beam(dx=0.0, dy=0.0):
    """300 x 500 with three bottom bars of 314.16 mm²; gross centroid (150 + dx, 250 + dy)."""
    s = k.ConcreteSection([(dx, dy), (300 + dx, dy), (300 + dx, 500 + dy), (dx, 500 + dy)], C30)
    s.add_bar_array([(50 + dx, 50 + dy), (150 + dx, 50 + dy), (250 + dx, 50 + dy)], 314.16, B500)
    return s


def centred_column():
    """400 x 400 about the origin, one confined bar in each corner: doubly symmetric."""
    s = k.ConcreteSection([(-200, -200), (200, -200), (200, 200), (-200, 200)], C30)
    s.add_bar_array_dia([(-150, -150), (150, -150), (150, 150), (-150, 150)], 20.0, B500, True)
    return s


def test_units_and_tension_positive():
    assert C30.f_cd == 20.0  # MPa: 30 / 1.5
    assert C30.stress(-0.001) == -15.0  # MPa, compression negative
    # A uniform strain on 150000 mm² of concrete alone: N = area * stress, m_x = N * y_g in N mm.
    plain = k.ConcreteSection([(0, 0), (300, 0), (300, 500), (0, 500)], C30)
    n, m_x, m_y = plain.section_forces(-0.0025, 0.0, 0.0)
    assert n == pytest.approx(-20.0 * 150000.0)
    assert (m_x, m_y) == (pytest.approx(n * 250.0), pytest.approx(n * 150.0))
    # Compressing the top fibre gives a negative m_x.
    assert beam().ultimate_bending(0.0, 0.0).m_x < 0.0


def test_moments_about_the_origin():
    near, far = beam(), beam(0.0, DY)
    u_near, u_far = near.ultimate_bending(0.0, N), far.ultimate_bending(0.0, N)
    assert u_far.m_x - u_near.m_x == pytest.approx(N * DY, rel=1e-9)
    assert u_far.m_y == pytest.approx(u_near.m_y, rel=1e-9)
    # The N-M diagram's m is the same moment about the origin in the sense of theta = 0: -m_x.
    for s, u in ((near, u_near), (far, u_far)):
        diagram = s.moment_interaction(0.0)
        assert np.interp(N, diagram.n, diagram.m) == pytest.approx(-u.m_x, rel=0.02)
    # The biaxial polygon moves by n * DY.
    p_near, p_far = near.biaxial(N, 24), far.biaxial(N, 24)
    assert [b - a for a, b in zip(p_near.m_x, p_far.m_x)] == pytest.approx([N * DY] * len(p_near.m_x), rel=1e-9)
    # Stress states read their actions about the origin: n at the gross centroid is a
    # uniform strain, in either drawing.
    for s, y_g in ((near, 250.0), (far, 250.0 + DY)):
        state = s.elastic_uncracked_stress(N, N * y_g, N * 150.0)
        eps0, chi_x, chi_y = state.plane
        assert abs(chi_x) * 500.0 < 1e-9 * abs(eps0) and abs(chi_y) * 300.0 < 1e-9 * abs(eps0)
    # The service check sees the same: the moved drawing under the moved action.
    assert far.sls_stress(N, N * DY, 0.0).sigma_c == pytest.approx(near.sls_stress(N, 0.0, 0.0).sigma_c, rel=1e-9)


def test_bounded_strain_diagram_about_the_gross_centroid():
    near, far = beam().bounded_strain_interaction(0.0), beam(0.0, DY).bounded_strain_interaction(0.0)
    assert list(far.n) == pytest.approx(list(near.n), rel=1e-12, abs=1e-6)
    assert list(far.m) == pytest.approx(list(near.m), rel=1e-9, abs=1e-3)


@pytest.mark.parametrize("frame, origin", [("section", (0.0, 0.0)), ("brut", (150.0, 250.0))])
def test_justification_target_moved_to_the_origin_in_analysis_order(frame, origin):
    deck = k.Sollicitation("t", frame=frame)
    deck.add_action("G", n=1e5, m_x=-5e6, m_y=1e6, limit_state="elu", pre_weighted=True)
    target = beam().justify(deck).verdicts[0].target
    # (n, m_y, m_x); the rectangle's principal axes are its own, so only the origin moves.
    assert target == pytest.approx((1e5, 1e6 + 1e5 * origin[0], -5e6 + 1e5 * origin[1]))


def test_stress_state_actions_in_analysis_order():
    assert beam().elastic_uncracked_stress(N, 2e6, 3e6).actions == pytest.approx((N, 3e6, 2e6))


@pytest.mark.parametrize("theta", [0.0, math.pi / 2, math.pi, -math.pi / 2, math.pi / 4])
def test_theta_compresses_the_side_towards_minus_sin_cos(theta):
    # On a doubly symmetric section the moment points against the compressed side:
    # (m_x, m_y) = |M| (-cos theta, sin theta).
    u = centred_column().ultimate_bending(theta, 0.0)
    assert (u.m_x, u.m_y) == (pytest.approx(-u.m_rd * math.cos(theta), abs=1e-6 * u.m_rd),
                              pytest.approx(u.m_rd * math.sin(theta), abs=1e-6 * u.m_rd))


def test_unconfined_bar_carries_no_compression():
    forces = {}
    for confined in (False, True):
        s = k.ConcreteSection([(0, 0), (300, 0), (300, 500), (0, 500)], C30)
        s.add_bar(150.0, 250.0, 1000.0, B500, confined)
        forces[confined] = s.section_forces(-0.001, 0.0, 0.0)[0]
        assert s.section_forces(0.001, 0.0, 0.0)[0] > 0.0  # tension is carried either way
    plain = k.ConcreteSection([(0, 0), (300, 0), (300, 500), (0, 500)], C30).section_forces(-0.001, 0.0, 0.0)[0]
    assert forces[False] == plain
    assert forces[True] - plain == pytest.approx(-0.001 * 200000.0 * 1000.0)


def test_theta_of_the_curves_and_diagrams_is_that_of_ultimate_bending():
    # Bottom steel only: theta = 0 compresses the top and puts the bars in tension,
    # theta = pi compresses the bars' side and leaves the concrete's tension alone.
    s = beam()
    for theta in (0.0, math.pi):
        m_rd = s.ultimate_bending(theta, 0.0).m_rd
        assert s.moment_curvature(theta, 0.0).moment_ult == pytest.approx(m_rd, rel=1e-6)
    assert s.moment_interaction(0.0, 120).capacity(0.0) == pytest.approx(s.ultimate_bending(0.0, 0.0).m_rd, rel=5e-3)
    assert s.ultimate_bending(0.0, 0.0).m_rd > 10 * s.ultimate_bending(math.pi, 0.0).m_rd


def test_crack_width_reads_its_action_about_the_origin():
    near, far = beam(), beam(0.0, DY)
    w_near = near.crack_width_section(0.0, -80e6, 0.0)
    w_far = far.crack_width_section(0.0, -80e6, 0.0)  # n = 0: the same bending about any point
    assert w_far.w_k == pytest.approx(w_near.w_k, rel=1e-9) and w_near.w_k > 0.0
    n = 1e5  # a tension moves the moment by n * DY
    assert far.crack_width_section(n, -80e6 + n * DY, 0.0).w_k == pytest.approx(
        near.crack_width_section(n, -80e6, 0.0).w_k, rel=1e-9)


def test_net_effort_frame_is_the_net_centroid():
    s = beam()
    s.add_tendon(150.0, 120.0, 300.0, k.StrandMaterial.eurocode(1640.0, 1860.0), duct_dia=80.0)
    x0, y0, angle = s.geometric_frame()
    assert y0 > 250.0 and angle == 0.0  # the duct below the centroid lifts the net centroid
    deck = k.Sollicitation("t", frame="geometrique")
    deck.add_action("G", n=1e5, m_x=-5e6, m_y=1e6, limit_state="elu", pre_weighted=True)
    target = s.justify(deck).verdicts[0].target
    assert target == pytest.approx((1e5, 1e6 + 1e5 * x0, -5e6 + 1e5 * y0))


def test_geometry_rotates_in_degrees_counter_clockwise():
    square = k.Geometry([[(0.0, 0.0), (2.0, 0.0), (2.0, 2.0), (0.0, 2.0)]])
    x0, y0, x1, y1 = square.rotate(45.0).bounds
    assert (x1 - x0, y1 - y0) == (pytest.approx(2.0 * math.sqrt(2.0)), pytest.approx(2.0 * math.sqrt(2.0)))
    # A quarter turn about the origin takes (2, 0) to (0, 2): the square lands left of the y axis.
    assert square.rotate(90.0, (0.0, 0.0)).bounds == pytest.approx((-2.0, 0.0, 0.0, 2.0), abs=1e-6)
