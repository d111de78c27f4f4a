"""Non-uniform torsion of a thin-walled member (`ThinWallSection.warping`) and the
warping shear at a member station (`secondary_shear`, `total_torsion_shear`), against
the closed forms of Vlasov's equation with Benscoter's reduction."""

import gc
import math
import threading
import time

import numpy as np
import pytest

import korval as k
from thinwall_shapes import (
    SHEAR_MODULUS as G,
    STEEL,
    Shape,
    box_shape,
    channel_shape,
    i_shape,
    lever_arms,
    section,
)
from thinwall_reference import ThinWallReference

LENGTH, TORQUE = 5000.0, 1e6
REL = 1e-12
# A wall so thin that t^3 underflows: the section analysis fails ("uniform torsion:
# degenerate twist"). (A node at NaN is refused when the section is built.)
BROKEN = Shape([(0.0, 0.0), (100.0, 0.0), (0.0, 100.0)], [(0, 1, 1e-300, 1e-300), (0, 2, 1e-300, 1e-300)])
BROKEN_MESSAGE = "singular warping system: uniform torsion: degenerate twist (eta ~ 0)"
RIGID = ("unsupported operation: member warping needs at least one rotation-restrained end (clamped or forked); "
         "Free + Free is a rigid-body mechanism")


def member(shape, left="clamped", right="free", n_samples=21, m_z=0.0, materials=None, length=LENGTH,
           torque=TORQUE):
    return section(shape, materials).warping(STEEL, length, torque, left, right, n_samples, m_z)


def assert_close(actual, expected, scale, rel=REL):
    np.testing.assert_allclose(actual, expected, rtol=0, atol=rel * scale)


def test_i_section_cantilever_follows_the_closed_form():
    """Clamped at x = 0, torque at the free end: theta = T / (GK a) (a x - sinh a x +
    tanh aL (cosh a x - 1)), B = (T / a) sinh a(L - x) / cosh aL, t3 = T cosh a(L - x) / cosh aL."""
    gk = G * section(i_shape()).analyze().k
    field = member(i_shape(), n_samples=41)
    a, x = field.a, field.x
    assert field.k == 1.0
    assert field.i_omega_eff == pytest.approx(10.0 * 100.0**3 * 200.0**2 / 24, rel=1e-12)
    assert a == pytest.approx(math.sqrt(gk / (210000.0 * field.i_omega_eff)), rel=1e-14)
    tanh_al, cosh_al = math.tanh(a * LENGTH), math.cosh(a * LENGTH)
    theta = TORQUE / (gk * a) * (a * x - np.sinh(a * x) + tanh_al * (np.cosh(a * x) - 1.0))
    assert_close(field.theta, theta, TORQUE * LENGTH / gk)
    assert field.theta[-1] == pytest.approx(TORQUE / gk * (LENGTH - tanh_al / a), rel=1e-12)
    assert_close(field.bimoment, TORQUE / a * np.sinh(a * (LENGTH - x)) / cosh_al, TORQUE / a)
    assert_close(field.t3, TORQUE * np.cosh(a * (LENGTH - x)) / cosh_al, TORQUE)
    assert_close(gk * field.theta_prime + field.t3, TORQUE, TORQUE)
    assert np.array_equal(field.chi_prime, field.theta_prime)


def test_free_clamped_is_the_mirror_image():
    gk = G * section(i_shape()).analyze().k
    cf, fc = member(i_shape()), member(i_shape(), "free", "clamped")
    assert abs(fc.theta[-1]) <= 1e-15 * abs(fc.theta[0])
    assert_close(fc.theta, -cf.theta[::-1], abs(cf.theta[-1]))
    assert_close(fc.t3, cf.t3[::-1], TORQUE)
    assert_close(gk * fc.theta_prime + fc.t3, TORQUE, TORQUE)


def test_forked_free_twists_uniformly():
    gk = G * section(i_shape()).analyze().k
    field = member(i_shape(), "forked", "free")
    assert np.max(np.abs(field.bimoment)) <= 1e-9 * TORQUE
    assert_close(field.theta, TORQUE * field.x / gk, TORQUE * LENGTH / gk)


NO_FREE_END = [("clamped", "clamped", "Clamped + Clamped"), ("forked", "forked", "Forked + Forked"),
               ("clamped", "forked", "Clamped + Forked"), ("pinned", "fixed", "Forked + Clamped")]


@pytest.mark.parametrize("left, right, shown", NO_FREE_END)
@pytest.mark.parametrize("method", ["warping", "secondary_shear", "total_torsion_shear"])
@pytest.mark.parametrize("torque, written", [(1e6, "1000000"), (-2.5e5, "-250000"), (1e-3, "0.001")])
def test_a_torque_that_no_free_end_can_take_is_refused(method, left, right, shown, torque, written):
    """Once all zero: the torque acted nowhere and the call reported a member at rest."""
    made = section(box_shape())
    call = getattr(made, method)
    extra = () if method == "warping" else (3,)
    with pytest.raises(k.KorvalError) as info:
        call(STEEL, LENGTH, torque, *extra, left=left, right=right)
    assert str(info.value) == (f"unsupported operation: torque must be 0 when neither end is free ({shown}), "
                               f"got {written}; m_z carries a torque along the span")


@pytest.mark.parametrize("ends", [("clamped", "clamped"), ("forked", "forked"), ("clamped", "forked")])
@pytest.mark.parametrize("shape", [i_shape(), box_shape()], ids=["I", "box"])
def test_without_a_free_end_or_a_load_the_member_is_at_rest(ends, shape):
    field = member(shape, *ends, torque=0.0)
    for values in (field.theta, field.theta_prime, field.bimoment, field.t3, field.chi_prime):
        assert np.all(values == 0.0)
    for method in ("secondary_shear", "total_torsion_shear"):
        walls = getattr(section(shape), method)(STEEL, LENGTH, -0.0, 3, *ends)
        assert all(np.all(w.tau == 0.0) for w in walls)


def test_distributed_torque():
    m_z = 100.0
    gk = G * section(i_shape()).analyze().k
    cantilever = member(i_shape(), m_z=m_z)
    assert_close(gk * cantilever.theta_prime + cantilever.t3, TORQUE + m_z * (LENGTH - cantilever.x),
                 TORQUE + m_z * LENGTH)
    both = member(i_shape(), "clamped", "clamped", m_z=m_z, torque=0.0)
    assert_close(gk * both.theta_prime + both.t3, m_z * (LENGTH / 2 - both.x), m_z * LENGTH)
    assert_close(both.theta, both.theta[::-1], both.theta[10])
    assert both.theta[10] > 0.0


def test_closed_box_uses_the_benscoter_reduction():
    results = section(box_shape()).analyze()
    gk = G * results.k
    field = member(box_shape())
    k_reduced = 1.0 - results.k / results.ic
    assert field.k == k_reduced
    assert field.k == pytest.approx(0.10444444444, rel=1e-9)
    assert field.a == pytest.approx(math.sqrt(gk * k_reduced / (210000.0 * results.i_omega)), rel=1e-14)
    # The clamp holds chi' at zero, not theta'.
    assert abs(field.chi_prime[0]) <= 1e-15 * TORQUE / gk
    assert field.theta_prime[0] > 0.5 * TORQUE / gk
    theta_l = TORQUE / gk * (LENGTH - k_reduced * math.tanh(field.a * LENGTH) / field.a)
    assert field.theta[-1] == pytest.approx(theta_l, rel=1e-12)


def test_wall_materials_weight_the_warping_constant():
    shape = box_shape()
    results = section(shape).analyze()
    same = [k.Material("same", 210000.0, 0.2, 1.0, 1.0)] * 4
    assert member(shape, materials=same).i_omega_eff == results.i_omega
    assert member(shape, materials=[None] * 4).i_omega_eff == results.i_omega
    # Doubling the modulus of both flanges of an I leaves the shear centre in place: each
    # wall's share of I_omega counts once more. (Doubling one wall of the box moves the
    # pole, and I_omega* is taken about the new one: see the mixed-moduli tests below.)
    flanges = i_shape()
    results = section(flanges).analyze()
    stiff = k.Material("stiff", 420000.0, 0.3, 355.0, 0.0)
    stiffer = [stiff, stiff, None, stiff, stiff]
    assert member(flanges, materials=stiffer).i_omega_eff == pytest.approx(
        results.i_omega + sum(results.i_omega_k[w] for w in (0, 1, 3, 4)), rel=1e-14)


def own(modulus):
    return None if modulus is None else k.Material("own", modulus, 0.3, 355.0, 0.0)


# The channel of web 200 x 8 and flanges 100 x 12, web from (0, 100) down to (0, -100).
CHANNEL_NODES = [(100.0, 100.0), (0.0, 100.0), (0.0, -100.0), (100.0, -100.0)]
CHANNEL_WALLS = [(0, 1, 12.0, 12.0), (1, 2, 8.0, 8.0), (2, 3, 12.0, 12.0)]


def soft_flanged_channel(ratio):
    modulus = 210000.0 * ratio
    return k.ThinWallSection(CHANNEL_NODES, CHANNEL_WALLS, [own(modulus), None, own(modulus)])


@pytest.mark.parametrize("ratio", [1.0, 0.5, 0.1, 0.01, 1e-4, 1e-6])
def test_the_channel_warps_about_its_modulus_weighted_shear_centre(ratio):
    """Flanges b t_f of modulus r E on a web h t_w: the pole lies e* = 3 r b^2 t_f / (6 r b t_f
    + h t_w) from the web, and I_omega* = r t_f b^3 h^2 (3 r b t_f + 2 h t_w) / (12 (6 r b t_f
    + h t_w)): 6.1379e9, 7.7416e8 and 8.0e4 mm^6 for r = 0.1, 0.01 and 1e-6, where the sum of
    the walls' shares about the geometric shear centre gave 1.11e10, 9.15e9 and 8.93e9."""
    b, h, t_f, t_w = 100.0, 200.0, 12.0, 8.0
    expected = ratio * t_f * b**3 * h**2 * (3 * ratio * b * t_f + 2 * h * t_w) / (12 * (6 * ratio * b * t_f + h * t_w))
    field = soft_flanged_channel(ratio).warping(STEEL, 3000.0, TORQUE, n_samples=3)
    # The pole is found from the geometric shear centre, 62.5 mm away: e* of 2e-4 mm at
    # r = 1e-6 keeps some 11 digits.
    assert field.i_omega_eff == pytest.approx(expected, rel=1e-12 if ratio >= 0.01 else 1e-10)
    table = {0.1: 6.1379e9, 0.01: 7.7416e8, 1e-6: 8.0e4}
    if ratio in table:
        assert field.i_omega_eff == pytest.approx(table[ratio], rel=1e-4)


def test_the_channel_of_soft_flanges_tends_to_its_bare_web():
    """As the flanges' modulus goes to 0 the walls of any stiffness are the web, a strip
    that does not warp: I_omega* vanishes like r, the bimoment like sqrt(r), the warping
    torque dies out within a few a^-1 of the clamp, and the twist tends to that of
    Saint-Venant torsion alone, T L / (G K*), the flanges' terms of K* at their own shear
    modulus r G. (With I_omega* about the geometric pole the member kept 8.9e9 mm^6 and
    0.74 MPa of warping shear a metre from the clamp.)"""
    web, flanges = 200.0 * 8.0**3 / 3.0, 2.0 * 100.0 * 12.0**3 / 3.0
    previous_gap, previous_bimoment = math.inf, math.inf
    for ratio in (1e-2, 1e-4, 1e-6):
        gk = G * (web + ratio * flanges)
        saint_venant = TORQUE * 3000.0 / gk
        made = soft_flanged_channel(ratio)
        field = made.warping(STEEL, 3000.0, TORQUE, n_samples=4)
        assert field.i_omega_eff / ratio == pytest.approx(100.0**3 * 200.0**2 * 12.0 / 6.0, rel=4.0 * ratio)
        assert field.theta[-1] == pytest.approx(TORQUE / gk * (3000.0 - math.tanh(field.a * 3000.0) / field.a),
                                                rel=1e-12)
        gap = (saint_venant - field.theta[-1]) / saint_venant
        bimoment = np.max(np.abs(field.bimoment))
        assert 0.0 < gap < previous_gap / 9.0 and bimoment < previous_bimoment / 9.0
        previous_gap, previous_bimoment = gap, bimoment
        # A metre from the clamp, 4 to 400 times a^-1, the warping torque has died out as
        # exp(-a x), and its shear with it: the torque is Saint-Venant's.
        assert abs(field.t3[1]) <= 1.01 * TORQUE * math.exp(-field.a * 1000.0) <= 2e-2 * TORQUE
        assert gk * field.theta_prime[1] + field.t3[1] == pytest.approx(TORQUE, rel=1e-12)
        walls = made.secondary_shear(STEEL, 3000.0, TORQUE, 1, n_member=4)
        assert max(np.max(np.abs(w.tau)) for w in walls) <= 2e-5 * abs(field.t3[1])
    assert previous_gap <= 1e-3 and previous_bimoment <= 1e-3 * TORQUE * 3000.0


# Channels, boxes and I-sections whose walls carry two or three moduli (None: the
# member's reference modulus of 210000), some walls tapered.
I_NODES = [(-50.0, 100.0), (0.0, 100.0), (50.0, 100.0), (-50.0, -100.0), (0.0, -100.0), (50.0, -100.0)]
TWO_CELLS = [(0.0, 0.0), (200.0, 0.0), (400.0, 0.0), (400.0, 150.0), (200.0, 150.0), (0.0, 150.0)]
MIXED_MEMBERS = {
    "channel, soft flanges": (CHANNEL_NODES, CHANNEL_WALLS, [21000.0, None, 21000.0]),
    "channel, stiff web": (CHANNEL_NODES, CHANNEL_WALLS, [None, 630000.0, None]),
    "channel, three moduli": (CHANNEL_NODES, CHANNEL_WALLS, [420000.0, None, 70000.0]),
    "I, stiff top flange": (I_NODES, [(0, 1, 10.0, 10.0), (1, 2, 10.0, 10.0), (1, 4, 8.0, 8.0), (3, 4, 10.0, 10.0),
                                      (4, 5, 10.0, 10.0)], [420000.0, 420000.0, None, None, None]),
    "I, three moduli, tapered flanges": (I_NODES, [(0, 1, 8.0, 12.0), (1, 2, 12.0, 8.0), (1, 4, 8.0, 8.0),
                                                   (3, 4, 6.0, 10.0), (4, 5, 10.0, 6.0)],
                                         [420000.0, 420000.0, 105000.0, None, None]),
    "box 500 x 120, three moduli": ([(0.0, 0.0), (500.0, 0.0), (500.0, 120.0), (0.0, 120.0)],
                                    [(0, 1, 12.0, 12.0), (1, 2, 8.0, 8.0), (2, 3, 12.0, 12.0), (3, 0, 8.0, 8.0)],
                                    [None, 420000.0, 105000.0, None]),
    "two cells, three moduli, tapered": (TWO_CELLS, [(0, 1, 12.0, 14.0), (1, 2, 14.0, 12.0), (2, 3, 8.0, 8.0),
                                                     (3, 4, 10.0, 10.0), (4, 5, 10.0, 10.0), (5, 0, 8.0, 8.0),
                                                     (4, 1, 6.0, 9.0)],
                                         [None, 70000.0, None, 420000.0, 420000.0, None, 70000.0]),
}
# (left, right, torque, m_z): a cantilever under its end torque, and spans held at both
# ends under a distributed torque.
MIXED_LOADS = [("clamped", "free", TORQUE, 0.0), ("clamped", "free", TORQUE, 200.0),
               ("forked", "forked", 0.0, 200.0), ("clamped", "forked", 0.0, 200.0)]


def assert_follows_the_reference(field, exact):
    """A `WarpingField` against the figures of a `ThinWallReference`, to 1e-9: the
    constants relative to each, the lists relative to their largest value."""
    for figure in ("a", "k", "i_omega_eff"):
        assert getattr(field, figure) == pytest.approx(exact[figure], rel=1e-9), figure
    for figure in ("theta", "theta_prime", "bimoment", "t3", "chi_prime"):
        expected = np.array(exact[figure])
        assert_close(getattr(field, figure), expected, np.max(np.abs(expected)), 1e-9)


@pytest.fixture(scope="module")
def mixed_references():
    return {name: ThinWallReference(nodes, walls, [own(e) for e in moduli])
            for name, (nodes, walls, moduli) in MIXED_MEMBERS.items()}


@pytest.mark.parametrize("left, right, torque, m_z", MIXED_LOADS)
@pytest.mark.parametrize("name", MIXED_MEMBERS)
def test_mixed_moduli_members_follow_the_weighted_pole_model(name, left, right, torque, m_z, mixed_references):
    """Against the mid-line model in 40 digits, which finds the pole as the shear centre
    of the modulus-weighted bending flows and builds omega about it afresh: I_omega*, Ic
    and Benscoter's k there, the twist, bimoment and warping torque along the member, and
    the warping flows at the clamp and along the span. Once 13 % too stiff on the box, the
    stiff web's channel 48 %, its t3 at 1 m 44 % high."""
    nodes, walls, moduli = MIXED_MEMBERS[name]
    reference = mixed_references[name]
    made = k.ThinWallSection(nodes, walls, [own(e) for e in moduli])
    field = made.warping(STEEL, 3000.0, torque, left, right, n_samples=7, m_z=m_z)
    assert_follows_the_reference(field, reference.warping(STEEL, 3000.0, torque, left, right, n_samples=7, m_z=m_z))
    if m_z != 0.0:
        return
    for total, method in ((False, "secondary_shear"), (True, "total_torsion_shear")):
        for station in (0, 2):
            got = getattr(made, method)(STEEL, 3000.0, torque, station, left, right, n_member=7, n_wall=5)
            expected = reference.torsion_shear(STEEL, 3000.0, torque, station, left, right, n_member=7, n_wall=5,
                                               total=total)
            peak = max(np.max(np.abs(w)) for w in expected)
            for wall, values in zip(got, expected):
                assert_close(wall.tau, values, peak, 1e-9)


def test_the_pole_moves_with_the_moduli_but_not_for_one_modulus():
    """Every wall of one modulus, the reference's or another: I_omega* is the section's own
    I_omega times the ratio, bit for bit, and the pole stays. A stiff top flange draws the
    pole towards it: the warping constant falls below the sum of the weighted shares."""
    nodes, walls, _ = MIXED_MEMBERS["I, stiff top flange"]
    results = k.ThinWallSection(nodes, walls).analyze()
    for modulus, ratio in ((210000.0, 1.0), (420000.0, 2.0), (70000.0, 1.0 / 3.0)):
        field = k.ThinWallSection(nodes, walls, [own(modulus)] * 5).warping(STEEL, 3000.0, TORQUE)
        assert field.i_omega_eff == ratio * results.i_omega
    stiff_top = k.ThinWallSection(nodes, walls, [STIFF, STIFF, None, None, None]).warping(STEEL, 3000.0, TORQUE)
    shares = results.i_omega + results.i_omega_k[0] + results.i_omega_k[1]
    # Flanges of b^3 t / 12 = I_f and 2 I_f at h apart: h^2 I_1 I_2 / (I_1 + I_2) = 2/3 h^2 I_f.
    flange = 100.0**3 * 10.0 / 12.0
    assert stiff_top.i_omega_eff == pytest.approx(2.0 / 3.0 * 200.0**2 * flange, rel=1e-12)
    assert stiff_top.i_omega_eff < shares


# Walls of materials of their own, E and nu both varied: each wall twists at its own
# G_w = E_w / (2 (1 + nu_w)), 161538 MPa for HARD, 25926 for SOFT, 43750 for LIGHT
# (80769 for the reference STEEL).
HARD = k.Material("hard", 420000.0, 0.3, 355.0, 0.0)
SOFT = k.Material("soft", 70000.0, 0.35, 355.0, 0.0)
LIGHT = k.Material("light", 105000.0, 0.2, 355.0, 0.0)
OWN_G_SHAPES = {
    "I": ([(-75.0, 150.0), (0.0, 150.0), (75.0, 150.0), (-100.0, -150.0), (0.0, -150.0), (100.0, -150.0)],
          [(0, 1, 12.0, 12.0), (1, 2, 12.0, 12.0), (1, 4, 8.0, 8.0), (3, 4, 14.0, 14.0), (4, 5, 14.0, 14.0)]),
    "Z": ([(90.0, 150.0), (0.0, 150.0), (0.0, -150.0), (-70.0, -150.0)],
          [(0, 1, 10.0, 10.0), (1, 2, 7.0, 7.0), (2, 3, 12.0, 12.0)]),
    "lipped channel": ([(100.0, 120.0), (100.0, 150.0), (0.0, 150.0), (0.0, -150.0), (100.0, -150.0),
                        (100.0, -120.0)],
                       [(0, 1, 6.0, 6.0), (1, 2, 10.0, 10.0), (2, 3, 8.0, 8.0), (3, 4, 10.0, 10.0),
                        (4, 5, 6.0, 6.0)]),
    "trapezoidal box": ([(0.0, 0.0), (300.0, 0.0), (400.0, 120.0), (-100.0, 120.0)],
                        [(0, 1, 12.0, 12.0), (1, 2, 8.0, 8.0), (2, 3, 14.0, 14.0), (3, 0, 8.0, 8.0)]),
}
OWN_G_MEMBERS = {
    "I, soft flanges": ("I", [SOFT, SOFT, None, SOFT, SOFT]),
    "I, three materials": ("I", [HARD, HARD, LIGHT, SOFT, SOFT]),
    "Z, hard web": ("Z", [None, HARD, None]),
    "Z, three materials": ("Z", [SOFT, LIGHT, HARD]),
    "lipped channel, soft lips and web": ("lipped channel", [SOFT, None, SOFT, None, SOFT]),
    "lipped channel, three materials": ("lipped channel", [LIGHT, HARD, SOFT, HARD, LIGHT]),
    "trapezoidal box, one hard web": ("trapezoidal box", [None, HARD, None, None]),
    "trapezoidal box, three materials": ("trapezoidal box", [LIGHT, HARD, SOFT, HARD]),
}
OWN_G_LOADS = [("clamped", "free", TORQUE, 0.0), ("free", "clamped", -TORQUE, 0.0), ("forked", "forked", 0.0, 200.0),
               ("clamped", "forked", 0.0, 200.0), ("clamped", "clamped", 0.0, 200.0)]


def own_g_section(name):
    shape, materials = OWN_G_MEMBERS[name]
    return k.ThinWallSection(*OWN_G_SHAPES[shape], materials)


@pytest.fixture(scope="module")
def own_g_references():
    return {name: ThinWallReference(*OWN_G_SHAPES[shape], materials)
            for name, (shape, materials) in OWN_G_MEMBERS.items()}


@pytest.mark.parametrize("left, right, torque, m_z", OWN_G_LOADS)
@pytest.mark.parametrize("name", OWN_G_MEMBERS)
def test_each_wall_twists_at_its_own_shear_modulus(name, left, right, torque, m_z, own_g_references):
    """Against the mid-line model in 40 digits, which weighs each open wall's t^3 / 3 and
    each wall's ds / t round a cell by its own G_w, finds the pole from the bending flows
    of E-weighted moments and G-weighted compatibility, and solves the member in its
    physical unknowns: twist and its rate (the Saint-Venant torque G K* theta'),
    bimoment, warping torque, chi', and at two stations the warping shear and the
    Saint-Venant flows of the cells. With the reference G for every wall the member's
    twist was 25 % to 72 % off on these shapes."""
    reference = own_g_references[name]
    made = own_g_section(name)
    field = made.warping(STEEL, 4000.0, torque, left, right, n_samples=9, m_z=m_z)
    exact = reference.warping(STEEL, 4000.0, torque, left, right, n_samples=9, m_z=m_z)
    assert_follows_the_reference(field, exact)
    if m_z != 0.0:
        return
    # The Saint-Venant torque is what the warping torque leaves of the end torque.
    assert_close(np.array(exact["t_sv"]) + field.t3, np.full(9, torque), TORQUE, 1e-9)
    for station in (0, 3):
        warping = made.secondary_shear(STEEL, 4000.0, torque, station, left, right, n_member=9, n_wall=5)
        total = made.total_torsion_shear(STEEL, 4000.0, torque, station, left, right, n_member=9, n_wall=5)
        expected_warping = reference.torsion_shear(STEEL, 4000.0, torque, station, left, right, n_member=9,
                                                   n_wall=5)
        expected_total = reference.torsion_shear(STEEL, 4000.0, torque, station, left, right, n_member=9,
                                                 n_wall=5, total=True)
        peak = max(np.max(np.abs(w)) for w in expected_total)
        for got, got_total, want, want_total in zip(warping, total, expected_warping, expected_total):
            assert_close(got.tau, want, peak, 1e-9)
            # The Saint-Venant part: the cells' flows of G K* theta' (0 at open walls' mid-fibre).
            assert_close(got_total.tau - got.tau, np.array(want_total) - np.array(want), peak, 1e-9)


def midline_length(nodes, i, j):
    return math.dist(nodes[i], nodes[j])


@pytest.mark.parametrize("name", OWN_G_MEMBERS)
def test_uniform_torsion_takes_the_walls_own_shear_moduli(name):
    """Forked at one end and free at the other, a member twists uniformly at T / (G K*):
    K* by hand, each open wall's L t^3 / 3 times G_w / G and, for the cell, Bredt's
    4 A^2 / (the sum of L / (t G_w / G)) round it; `analyze().k` stays geometric."""
    shape, materials = OWN_G_MEMBERS[name]
    nodes, walls = OWN_G_SHAPES[shape]
    ratios = [1.0 if m is None else m.elastic_modulus / (2.0 * (1.0 + m.poissons_ratio)) / G for m in materials]
    k_star = sum(g * midline_length(nodes, i, j) * t**3 / 3.0 for (i, j, t, _), g in zip(walls, ratios))
    if shape == "trapezoidal box":
        area = (300.0 + 500.0) / 2.0 * 120.0
        circuit = sum(midline_length(nodes, i, j) / (t * g) for (i, j, t, _), g in zip(walls, ratios))
        k_star += 4.0 * area**2 / circuit
    made = own_g_section(name)
    field = made.warping(STEEL, 4000.0, TORQUE, "forked", "free", n_samples=3)
    assert field.theta_prime == pytest.approx([TORQUE / (G * k_star)] * 3, rel=1e-12)
    assert made.analyze().k == k.ThinWallSection(nodes, walls).analyze().k


def test_the_soft_flanged_i_twists_at_its_flanges_own_modulus():
    """Flanges of half the reference modulus: G K = G (K_web + K_flanges / 2), 166,400 mm^4,
    and a 20 m cantilever twists T / (G K) (L - tanh(a L) / a) = 1.3633 rad (0.8226 when
    the member took the reference G for every wall)."""
    half = k.Material("half", 105000.0, 0.3, 355.0, 0.0)
    nodes = [(-100, 150), (0, 150), (100, 150), (-100, -150), (0, -150), (100, -150)]
    walls = [(0, 1, 12, 12), (1, 2, 12, 12), (1, 4, 8, 8), (3, 4, 12, 12), (4, 5, 12, 12)]
    field = k.ThinWallSection(nodes, walls, [half, half, None, half, half]).warping(STEEL, 20000.0, TORQUE,
                                                                                   n_samples=5)
    gk = G * (0.5 * 4 * 100 * 12**3 + 300 * 8**3) / 3
    assert gk / G == pytest.approx(166400.0, rel=1e-15)
    assert field.a == pytest.approx(math.sqrt(gk / (210000.0 * field.i_omega_eff)), rel=1e-13)
    assert field.theta[-1] == pytest.approx(TORQUE / gk * (20000.0 - math.tanh(field.a * 20000.0) / field.a),
                                            rel=1e-12)
    assert field.theta[-1] == pytest.approx(1.3633, abs=5e-5)


DOUBLE = k.Material("double", 420000.0, 0.3, 355.0, 0.0)


@pytest.mark.parametrize("left, right, torque, m_z", OWN_G_LOADS)
@pytest.mark.parametrize("shape", ["I", "trapezoidal box"])
def test_walls_all_at_twice_the_modulus_twist_half_as_much(shape, left, right, torque, m_z):
    """Every wall at 2 E (same nu): twice G K and twice E I_omega*, so the same decay and
    Benscoter factor, the same bimoment, warping torque and stresses, and half the twist,
    exactly; a reference material of its own for every wall changes no bit."""
    nodes, walls = OWN_G_SHAPES[shape]
    plain = k.ThinWallSection(nodes, walls)
    field = plain.warping(STEEL, 4000.0, torque, left, right, n_samples=9, m_z=m_z)
    same = k.ThinWallSection(nodes, walls, [STEEL] * len(walls)).warping(STEEL, 4000.0, torque, left, right,
                                                                         n_samples=9, m_z=m_z)
    doubled = k.ThinWallSection(nodes, walls, [DOUBLE] * len(walls))
    stiff = doubled.warping(STEEL, 4000.0, torque, left, right, n_samples=9, m_z=m_z)
    for figure in ("a", "k", "i_omega_eff", "x", "theta", "theta_prime", "bimoment", "t3", "chi_prime"):
        assert np.array_equal(getattr(same, figure), getattr(field, figure)), figure
    assert (stiff.a, stiff.k, stiff.i_omega_eff) == (field.a, field.k, 2.0 * field.i_omega_eff)
    for figure in ("theta", "theta_prime", "chi_prime"):
        assert np.array_equal(getattr(stiff, figure), 0.5 * getattr(field, figure)), figure
    for figure in ("bimoment", "t3"):
        assert np.array_equal(getattr(stiff, figure), getattr(field, figure)), figure
    if m_z != 0.0:
        return
    for method in ("secondary_shear", "total_torsion_shear"):
        for station in (0, 4):
            got = getattr(doubled, method)(STEEL, 4000.0, torque, station, left, right, n_member=9, n_wall=5)
            base = getattr(plain, method)(STEEL, 4000.0, torque, station, left, right, n_member=9, n_wall=5)
            for a, b in zip(got, base):
                assert np.array_equal(a.tau, b.tau)


STIFF = k.Material("stiff", 420000.0, 0.3, 355.0, 0.0)
NO_WARPING = ("singular warping system: member warping: the section has no warping constant (I_omega* is 0 to "
              "rounding: its walls meet in one point, as in an angle or a tee, or otherwise leave nothing to warp), "
              "so Saint-Venant torsion carries the whole torque: theta' = T / (G K) with K = analyze().k, and no "
              "bimoment or warping shear")
# Sections whose every wall passes through the shear centre: omega is 0 on every wall,
# I_omega 0 or rounding of either sign.
THROUGH_THE_CENTRE = {
    "angle": (Shape([(150.0, 0.0), (0.0, 0.0), (0.0, 90.0)], [(0, 1, 10.0, 10.0), (1, 2, 10.0, 10.0)]), None),
    "tee": (Shape([(-60.0, 0.0), (0.0, 0.0), (40.0, 0.0), (0.0, -90.0)],
                  [(0, 1, 10.0, 10.0), (1, 2, 10.0, 10.0), (1, 3, 8.0, 8.0)]), None),
    "cruciform": (Shape([(0.0, 0.0), (100.0, 0.0), (-100.0, 0.0), (0.0, 100.0), (0.0, -100.0)],
                        [(0, 1, 10.0, 10.0), (0, 2, 10.0, 10.0), (0, 3, 10.0, 10.0), (0, 4, 10.0, 10.0)]), None),
    "angle of two moduli": (Shape([(150.0, 0.0), (0.0, 0.0), (0.0, 90.0)],
                                  [(0, 1, 10.0, 10.0), (1, 2, 10.0, 10.0)]), [STIFF, None]),
    "tapered angle": (Shape([(150.0, 0.0), (0.0, 0.0), (0.0, 90.0)], [(0, 1, 6.0, 12.0), (1, 2, 10.0, 10.0)]),
                      None),
    # Every wall tangent to the circle about the centre: omega is 0 here too.
    "square tube": (box_shape(100.0, 100.0), None),
}


@pytest.mark.parametrize("method", ["warping", "secondary_shear", "total_torsion_shear"])
@pytest.mark.parametrize("name", THROUGH_THE_CENTRE)
def test_sections_without_a_warping_constant_are_refused_by_the_member(name, method):
    """An I_omega of rounding (2.6e-22 mm^6 for the angle) once passed for a warping
    constant: warping shear of 1.28e17 MPa at the clamp of a 3 m angle under 1 kN m. It
    counts as 0, as the cruciform's exact 0 does; the section's own value is kept."""
    shape, materials = THROUGH_THE_CENTRE[name]
    made = section(shape, materials)
    assert abs(made.analyze().i_omega) <= 1e-18
    with pytest.raises(k.KorvalError) as raised:
        if method == "warping":
            made.warping(STEEL, 3000.0, TORQUE)
        else:
            getattr(made, method)(STEEL, 3000.0, TORQUE, 0)
    if materials is None:
        assert str(raised.value) == NO_WARPING
    else:
        # The stiff leg twists at twice the reference G: K* = (2 150 + 90) 10^3 / 3.
        assert str(raised.value) == NO_WARPING.replace(
            "K = analyze().k", "K = 130000 mm^4, each wall's torsion weighted by its shear modulus G_w / G "
                               "(analyze().k is the geometric constant)")


def test_a_lip_gives_the_angle_a_warping_constant_that_the_member_uses():
    """A 10 mm lip at the tip of the angle's long leg: I_omega some 1e-8 of its scale,
    far above rounding."""
    lipped = section(Shape([(150.0, 0.0), (0.0, 0.0), (0.0, 90.0), (150.0, 10.0)],
                           [(0, 1, 10.0, 10.0), (1, 2, 10.0, 10.0), (0, 3, 2.0, 2.0)]))
    i_omega = lipped.analyze().i_omega
    assert i_omega > 1e6
    field = lipped.warping(STEEL, 3000.0, TORQUE)
    assert field.i_omega_eff == i_omega
    walls = lipped.secondary_shear(STEEL, 3000.0, TORQUE, 0)
    assert 0.0 < max(np.max(np.abs(w.tau)) for w in walls) < 1e3


@pytest.mark.parametrize("n_samples, stations", [(0, [0.0, LENGTH]), (1, [0.0, LENGTH]), (2, [0.0, LENGTH]),
                                                  (21, [i * LENGTH / 20 for i in range(21)])])
def test_member_stations(n_samples, stations):
    field = member(i_shape(), n_samples=n_samples)
    assert list(field.x) == stations
    assert all(len(values) == len(stations) for values in
               (field.theta, field.theta_prime, field.bimoment, field.t3, field.chi_prime))


def test_warping_field_objects():
    field = member(box_shape())
    first, second = field.theta, field.theta
    assert first is not second and first.dtype == np.float64
    first[:] = 0.0
    assert field.theta[-1] > 0.0
    assert [type(getattr(field, name)) for name in ("a", "k", "i_omega_eff")] == [float] * 3
    assert "1 - K/Ic" in k.WarpingField.k.__doc__
    assert "I_omega*" in k.WarpingField.i_omega_eff.__doc__
    assert "theta'(x)" in k.WarpingField.chi_prime.__doc__
    with pytest.raises(TypeError):
        k.WarpingField()
    assert k.ThinWallSection.warping.__text_signature__ == (
        '($self, material, length, torque, left="clamped", right="free", n_samples=21, m_z=0.0)')


# --- Warping shear at one station.

SHEAR_METHODS = ["secondary_shear", "total_torsion_shear"]


def station_shear(shape, method, station, materials=None, **options):
    return getattr(section(shape, materials), method)(STEEL, LENGTH, TORQUE, station, **options)


def test_long_box_reduces_to_the_bredt_flow_at_the_free_end():
    """The flows of the torque itself, as shear_stress gives them: once of the opposite
    sign, the stresses of the other face."""
    shape = box_shape()
    field = member(shape)
    assert field.a * LENGTH > 40.0
    total = station_shear(shape, "total_torsion_shear", 20)
    bredt = section(shape).shear_stress(mzz=TORQUE)
    for t, b in zip(total, bredt):
        np.testing.assert_allclose(t.tau, b.tau, rtol=1e-9)


def test_station_evaluation_matches_the_whole_field():
    """Only the one station is evaluated, by the field's own expressions: the warping
    shear follows the field's t3 at that index, the rest the flows of G K theta'."""
    shape = box_shape()
    field = member(shape, n_samples=13)
    gk = G * section(shape).analyze().k
    unit = [w.tau / field.t3[0] for w in station_shear(shape, "secondary_shear", 0, n_member=13, n_wall=3)]
    for station in (5, 12):
        secondary = station_shear(shape, "secondary_shear", station, n_member=13, n_wall=3)
        total = station_shear(shape, "total_torsion_shear", station, n_member=13, n_wall=3)
        cells = section(shape).shear_stress(mzz=gk * field.theta_prime[station], n_samples=3)
        for s, t, c, u in zip(secondary, total, cells, unit):
            assert_close(s.tau, u * field.t3[station], 10.0, rel=1e-12)
            assert_close(t.tau, s.tau + c.tau, 10.0, rel=1e-12)


@pytest.mark.parametrize("method", SHEAR_METHODS)
def test_station_range_is_checked_first(method):
    def error(shape, station, **options):
        with pytest.raises(k.KorvalError) as info:
            station_shear(shape, method, station, **options)
        return str(info.value)

    assert error(box_shape(), 21) == "station 21 out of range for n_member = 21"
    assert error(box_shape(), 2, n_member=0) == "station 2 out of range for n_member = 2"
    assert error(box_shape(), 2, n_member=1) == "station 2 out of range for n_member = 2"
    assert len(station_shear(box_shape(), method, 1, n_member=1)) == 4
    # Before the analysis, the end words and the rigid-body test.
    assert error(BROKEN, 5, n_member=5, left="hinged") == "station 5 out of range for n_member = 5"
    assert error(BROKEN, 0, left="free") == BROKEN_MESSAGE
    assert error(box_shape(), 0, left="free") == RIGID


@pytest.mark.parametrize("method", ["warping", *SHEAR_METHODS])
def test_end_words_and_failure_order(method):
    def call(shape, left, right):
        made = section(shape)
        if method == "warping":
            return made.warping(STEEL, LENGTH, TORQUE, left, right)
        return getattr(made, method)(STEEL, LENGTH, TORQUE, 0, left, right)

    def error(shape, left, right):
        with pytest.raises(k.KorvalError) as info:
            call(shape, left, right)
        return str(info.value)

    for words, plain in ((("FIXED", "Free"), ("clamped", "free")), (("Pinned", "FREE"), ("forked", "free")),
                         (("free", "Clamped"), ("free", "clamped"))):
        made, reference = call(i_shape(), *words), call(i_shape(), *plain)
        if method == "warping":
            assert np.array_equal(made.theta, reference.theta)
        else:
            assert all(np.array_equal(a.tau, b.tau) for a, b in zip(made, reference))
    hinged = "unknown end condition \"hinged\"; use 'clamped', 'free', or 'forked'"
    assert error(i_shape(), "Hinged", "free") == hinged
    assert error(i_shape(), "clamped", "hinged") == hinged
    assert error(i_shape(), "hinged", "nope").startswith('unknown end condition "hinged"')
    assert error(i_shape(), "free", "hinged") == hinged
    assert error(BROKEN, "hinged", "hinged") == BROKEN_MESSAGE
    assert error(i_shape(), "free", "FREE") == RIGID


@pytest.mark.parametrize("n_wall", [0, 1, 2])
@pytest.mark.parametrize("method", SHEAR_METHODS)
def test_fewest_wall_stations(method, n_wall):
    walls = station_shear(box_shape(), method, 0, n_wall=n_wall)
    assert [list(w.s) for w in walls] == [[0.0, 200.0], [0.0, 100.0], [0.0, 200.0], [0.0, 100.0]]


@pytest.mark.parametrize("method", SHEAR_METHODS)
def test_a_huge_member_count_costs_nothing(method):
    walls = station_shear(box_shape(), method, 3, n_member=2**63)
    assert len(walls) == 4 and all(np.all(np.isfinite(w.tau)) for w in walls)


@pytest.mark.parametrize(
    "call",
    [
        lambda s: s.warping(STEEL, LENGTH, TORQUE, n_samples=2**62),
        lambda s: s.secondary_shear(STEEL, LENGTH, TORQUE, 0, n_wall=2**62),
        lambda s: s.total_torsion_shear(STEEL, LENGTH, TORQUE, 0, n_wall=2**62),
    ],
    ids=["warping", "secondary", "total"],
)
def test_a_station_count_past_memory_is_a_memory_error(call):
    with pytest.raises(MemoryError):
        call(section(box_shape()))


@pytest.mark.parametrize("method", ["warping", *SHEAR_METHODS])
def test_argument_conversions(method):
    made = section(box_shape())
    call = getattr(made, method)
    extra = () if method == "warping" else (0,)
    with pytest.raises(TypeError) as info:
        call(1.0, LENGTH, TORQUE, *extra)
    assert str(info.value) == "'float' object is not an instance of 'Material'"
    assert info.value.__notes__ == ["while processing 'material'"]
    count = "n_samples" if method == "warping" else "n_wall"
    with pytest.raises(OverflowError) as info:
        call(STEEL, LENGTH, TORQUE, *extra, **{count: -1})
    assert info.value.__notes__ == [f"while processing '{count}'"]
    if method != "warping":
        with pytest.raises(OverflowError) as info:
            call(STEEL, LENGTH, TORQUE, -1)
        assert info.value.__notes__ == ["while processing 'station'"]


def test_shear_method_signatures():
    for name in SHEAR_METHODS:
        method = getattr(k.ThinWallSection, name)
        assert method.__text_signature__ == (
            '($self, material, length, torque, station, left="clamped", right="free", n_member=21, n_wall=20)')
    assert "q = T_w S_omega(s) / I_omega" in k.ThinWallSection.secondary_shear.__doc__
    assert "T - T_w = GK theta'" in k.ThinWallSection.total_torsion_shear.__doc__
    assert "`m_z` carries a\ntorque along the span" in k.ThinWallSection.warping.__doc__


# --- The interpreter lock: released by the two stress samplers, held by the rest.


def runs_during(call):
    """Whether this thread gets the interpreter lock while `call` runs on another thread.

    This thread waits until the call is about to start, sleeps 30 ms, then notes when it
    holds the lock again: during the call if the call released it, only once the call
    has returned otherwise. Calls last well over 60 ms, so the midpoint tells them apart.
    """
    for _ in range(3):
        about_to_call, times = threading.Event(), {}

        def worker():
            about_to_call.set()
            times["start"] = time.perf_counter()
            call()
            times["end"] = time.perf_counter()

        # Collections run finalizers, whose bytecode could hand the lock over mid-call.
        gc.disable()
        try:
            thread = threading.Thread(target=worker)
            thread.start()
            about_to_call.wait()
            time.sleep(0.03)
            woke = time.perf_counter()
            thread.join()
        finally:
            gc.enable()
        if woke > times["start"]:  # else the call had not started yet: try again
            return woke < (times["start"] + times["end"]) / 2
    raise AssertionError("the call never started within 30 ms")


@pytest.fixture(scope="module")
def many_paths():
    """900 paths of two walls from node 0 to node 1, each through its own point on an ellipse:
    every cell shares one path with all the others, so the cell systems are dense and
    each call spends its time in the engine."""
    m = 900
    nodes = [(0.0, 0.0), (1000.0, 0.0)]
    walls = []
    for i in range(m):
        angle = math.pi * (i + 0.5) / m
        nodes.append((500.0 + 400.0 * math.cos(angle), 300.0 * math.sin(angle) * (1 if i % 2 else -1)))
        walls += [(0, 2 + i, 2.0, 2.0), (2 + i, 1, 2.0, 2.0)]
    return k.ThinWallSection(nodes, walls)


@pytest.mark.parametrize(
    "call, released",
    [
        (lambda s: s.shear_stress(vy=1e3, mzz=1e6), True),
        (lambda s: s.tau_t_max(vy=1e3, mzz=1e6), True),
        (lambda s: s.analyze(), False),
        (lambda s: s.warping(STEEL, LENGTH, TORQUE), False),
        (lambda s: s.secondary_shear(STEEL, LENGTH, TORQUE, 3), False),
        (lambda s: s.total_torsion_shear(STEEL, LENGTH, TORQUE, 3), False),
    ],
    ids=["shear_stress", "tau_t_max", "analyze", "warping", "secondary_shear", "total_torsion_shear"],
)
def test_interpreter_lock(many_paths, call, released):
    assert runs_during(lambda: call(many_paths)) == released
