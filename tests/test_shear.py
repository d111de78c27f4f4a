"""Shear resistance (EN 1992-1-1 cl. 6.2), the principal tensile stress at the centroid
and the shear formula functions."""

import math

import pytest
from hypothesis import given, settings
from hypothesis import strategies as st

import korval._korval as k

C30 = k.ConcreteMaterial.eurocode(30.0)  # f_cd 20, f_ctm 2.8965
B500 = k.SteelMaterial.eurocode(500.0)
STRAND = k.StrandMaterial.eurocode(1640.0, 1860.0)
F_YWD = 500.0 / 1.15
REL = 1e-9      # values worked by hand from the same equations
SCAN = 1e-9     # widths found by the strip scan, on the boolean engine's snap grid


def rectangle(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def slab(n_bars, dia, y):
    """A 1000 x 250 slab strip with one row of bars."""
    section = k.ConcreteSection(rectangle(0.0, 0.0, 1000.0, 250.0), C30)
    section.add_bar_array_dia([(50.0 + 900.0 * i / (n_bars - 1), y) for i in range(n_bars)], dia, B500)
    return section


def beam(width=300.0, height=500.0, concrete=C30):
    """3 phi 20 at y = 50: d = h - 50, z = 0.9 d."""
    section = k.ConcreteSection(rectangle(0.0, 0.0, width, height), concrete)
    section.add_bar_array_dia([(50.0, 50.0), (150.0, 50.0), (250.0, 50.0)], 20.0, B500)
    return section


def attributes(verdict, names):
    return [getattr(verdict, name) for name in names]


SHEAR_FIELDS = ["v_ed", "v_rd_c", "v_rd_c_cracked", "v_rd_c_min", "v_rd_c_uncracked", "k_size", "rho_l", "sigma_cp",
                "links_required", "cot_theta", "v_rd_s", "v_rd_max", "v_rd", "asw_s_req", "asw_s_min",
                "strut_crushed", "delta_f_td", "f_td", "chord_capacity", "b_w", "d", "a_sl", "z", "ok"]


# --- EN 6.2.2: members without designed shear reinforcement


@pytest.mark.parametrize(
    "n_bars, dia, y, d, k_size, rho_l, v_rd_c, floor_governs",
    [
        (5, 12.0, 40.0, 210.0, 1.97590, 0.0026928, 111.81e3, True),    # v_min 0.53245 over 0.47576
        (7, 16.0, 43.0, 207.0, 1.98295, 0.0067992, 134.58e3, False),   # Eq. 6.2a 0.65016 over 0.53530
    ],
)
def test_slab_strip_by_hand(n_bars, dia, y, d, k_size, rho_l, v_rd_c, floor_governs):
    v = slab(n_bars, dia, y).shear(50e3)
    assert v.b_w == pytest.approx(1000.0, rel=SCAN)
    assert v.d == pytest.approx(d, rel=REL)
    assert v.k_size == pytest.approx(k_size, abs=5e-6)
    assert v.rho_l == pytest.approx(rho_l, abs=5e-8)
    assert v.v_rd_c == pytest.approx(v_rd_c, abs=5.0)
    assert (v.v_rd_c == v.v_rd_c_min) is floor_governs
    assert v.sigma_cp == 0.0 and v.v_rd_c_uncracked == 0.0 and v.v_rd_c == v.v_rd_c_cracked
    v_min = 0.035 * v.k_size**1.5 * math.sqrt(30.0)
    assert k.v_rd_c(0.12, v.k_size, v.rho_l, 30.0, 0.0, 1000.0, v.d, 0.15, v_min) == pytest.approx(v.v_rd_c,
                                                                                                  rel=SCAN)


# --- EN 6.2.3: members with vertical links (B = 300 x 405 x 0.528 x 20)

R_25 = 442427.5862068966  # R(2.5) = B 2.5 / 7.25
R_1 = 641520.0            # R(1) = B / 2


@pytest.mark.parametrize(
    "v_ed, cot_theta, asw_s_req, crushed",
    [
        (300e3, 2.5, 0.68148, False),
        (500e3, 2.08690, 1.36063, False),
        (700e3, 1.0, None, True),
    ],
)
def test_strut_angle_and_links_by_hand(v_ed, cot_theta, asw_s_req, crushed):
    v = beam().shear(v_ed, asw_s=2.0, a_sl=5000.0)  # a chord that never governs
    assert (v.b_w, v.d, v.z) == pytest.approx((300.0, 450.0, 405.0), rel=SCAN)
    assert v.cot_theta == pytest.approx(cot_theta, abs=5e-6)
    assert v.strut_crushed is crushed
    assert v.asw_s_min == pytest.approx(0.26291, abs=5e-6)
    assert v.v_rd_s == pytest.approx(2.0 * 405.0 * F_YWD * v.cot_theta, rel=SCAN)
    assert v.links_required
    if crushed:
        assert v.v_rd_max == pytest.approx(R_1, rel=SCAN) and not v.ok
    else:
        assert v.asw_s_req == pytest.approx(asw_s_req, abs=5e-6)
        assert v.ok
    if v_ed == 300e3:
        assert v.v_rd_max == pytest.approx(R_25, rel=SCAN)
        assert v.delta_f_td == pytest.approx(375e3, rel=REL)
    if v_ed == 500e3:
        # Between R(2.5) and R(1) the strut limit meets V_Ed.
        assert v.v_rd_max == pytest.approx(500e3, rel=1e-12)


def test_chord_force_and_capacity():
    v = beam().shear(300e3, asw_s=1.0, m_ed=100e6)
    a_sl = 3 * math.pi * 100.0
    assert v.a_sl == pytest.approx(a_sl, rel=1e-15)
    assert v.chord_capacity == pytest.approx(a_sl * F_YWD, rel=1e-12)
    assert v.f_td == pytest.approx(375e3 + 100e6 / 405.0, rel=SCAN)
    assert not v.ok  # 622 kN against a 410 kN chord
    assert beam().shear(300e3, asw_s=1.0, m_ed=100e6, a_sl=5000.0).ok


def test_a_chord_without_tension_steel_fails():
    # Hogging on a beam with bars at the bottom only: 235 kN of chord force once passed
    # against a capacity of 0.
    v = beam().shear(30e3, side="top", m_ed=80e6)
    assert (v.a_sl, v.chord_capacity) == (0.0, 0.0)
    assert v.f_td == pytest.approx(0.5 * 30e3 * 2.5 + 80e6 / 405.0, rel=SCAN)
    assert v.ok is False
    # No shear and no moment: no chord force, nothing for the missing chord to carry.
    assert beam().shear(0.0, side="top").ok


B400 = k.SteelMaterial.eurocode(400.0)
F_PD = STRAND.f_pd


def pretensioned(bars=()):
    """300 x 600, two bonded strands low and one unbonded, one bonded strand high, inclined
    (direction cosine 0.8): the chord takes the share along the member."""
    section = k.ConcreteSection(rectangle(0.0, 0.0, 300.0, 600.0), C30)
    for x, y, steel in bars:
        section.add_bar(x, y, 200.0, steel)
    section.add_tendon_array([(80.0, 90.0), (220.0, 90.0)], 150.0, STRAND)
    section.add_tendon(150.0, 60.0, 300.0, STRAND, bond="unbonded")
    section.add_tendon(150.0, 540.0, 100.0, STRAND, alpha_y=0.6)
    return section


@pytest.mark.parametrize(
    "bars, side, a_sl, chord",
    [
        ((), "bottom", None, 300.0 * F_PD),                            # the bonded strands below the centroid
        ((), "top", None, 0.8 * 100.0 * F_PD),
        ((), "bottom", 500.0, 500.0 * F_PD),                           # the first tendon's f_pd
        (((150.0, 40.0, B400),), "bottom", None, 200.0 * B400.f_yd + 300.0 * F_PD),
        # Each tension bar at its own f_yd; the first bar stands for a given a_sl.
        (((150.0, 560.0, B400), (150.0, 40.0, B500)), "bottom", None, 200.0 * B500.f_yd + 300.0 * F_PD),
        (((150.0, 560.0, B400), (150.0, 40.0, B500)), "bottom", 500.0, 500.0 * B400.f_yd),
    ],
)
@pytest.mark.parametrize("prestressed", [False, True])
def test_chord_of_bars_and_bonded_tendons(bars, side, a_sl, chord, prestressed):
    section = pretensioned(bars)
    state = k.PrestressState.uniform(4, 1200.0, 1.0)
    m_ed = -1e8 if side == "top" else 1e8

    def check(moment):
        if prestressed:
            return section.shear_prestressed(30e3, state, side=side, m_ed=moment, a_sl=a_sl)
        return section.shear(30e3, side=side, m_ed=moment, a_sl=a_sl)

    v = check(m_ed)
    assert v.chord_capacity == pytest.approx(chord, rel=1e-12)
    assert v.a_sl == (sum(200.0 for _, y, _ in bars if (y < 300.0) == (side == "bottom")) if a_sl is None else a_sl)
    assert v.ok is (v.f_td <= v.chord_capacity)
    # A moment beyond the chord fails it, with or without bars.
    beyond = check(m_ed * 1.1 * chord * v.z / abs(m_ed))
    assert beyond.f_td > beyond.chord_capacity and beyond.ok is False


def test_no_links_and_non_positive_shear():
    v = beam().shear(200e3)
    assert v.links_required and v.v_rd_s == 0.0 and v.v_rd == 0.0 and not v.ok
    assert v.asw_s_req == pytest.approx(200e3 / (405.0 * F_YWD * 2.5), rel=SCAN)
    for v_ed in (0.0, -50e3):
        v = beam().shear(v_ed)
        assert v.cot_theta == 2.5 and not v.links_required and v.ok
        assert v.asw_s_req <= 0.0 and v.delta_f_td <= 0.0


def test_inclined_links():
    vertical = beam().shear(300e3, asw_s=1.0, alpha_deg=90.0)
    inclined = beam().shear(300e3, asw_s=1.0, alpha_deg=45.0)
    assert vertical.delta_f_td == 0.5 * 300e3 * 2.5  # cot_a exactly 0, sin_a exactly 1
    assert inclined.cot_theta == 2.5  # chosen with the vertical-link form
    assert inclined.delta_f_td == pytest.approx(0.5 * 300e3 * 1.5, rel=1e-12)
    assert inclined.v_rd_s == pytest.approx(405.0 * F_YWD * 3.5 * math.sqrt(0.5), rel=1e-12)
    assert inclined.v_rd_max == pytest.approx(R_1 * 2 * 3.5 / 7.25, rel=SCAN)


def test_gamma_s_changes_only_the_link_strength():
    default = beam().shear(300e3, asw_s=1.0)
    unit = beam().shear(300e3, asw_s=1.0, gamma_s=1.0)
    assert unit.v_rd_s == pytest.approx(default.v_rd_s * 1.15, rel=1e-12)
    assert (unit.v_rd_c, unit.v_rd_max, unit.cot_theta) == (default.v_rd_c, default.v_rd_max, default.cot_theta)


# C_Rd,c = 0.18 / gamma_c, f_cd and f_ctd take the gamma_c of the section's own concrete.
C30_ACCIDENTAL = k.ConcreteMaterial.eurocode(30.0, gamma_c=1.2)  # f_cd 25


@pytest.mark.parametrize("n_ed, cracked, uncracked", [(0.0, 93030.7770, 0.0), (-1.0e6, 194280.7770, 375750.0856)])
def test_the_concretes_own_gamma_c_sets_v_rd_c(n_ed, cracked, uncracked):
    # By hand, 300 x 500 with 3 phi 20 at y = 50 in C30 at gamma_c = 1.2 (1.5 in brackets):
    #   d = 450, k = 1 + sqrt(200 / 450) = 1.6666667, rho_l = 942.4778 / 135,000 = 0.0069813;
    #   C_Rd,c = 0.18 / 1.2 = 0.15 (0.12); Eq. 6.2a: 0.15 * 1.6666667 * (100 * 0.0069813 * 30)^(1/3)
    #   = 0.25 * 20.944^(1/3) = 0.6891169 MPa, above v_min = 0.035 k^1.5 sqrt(30) = 0.4124790 (Eq. 6.2b);
    #   V_Rd,c = 0.6891169 * 300 * 450 = 93,030.78 N (74,424.62).
    # Under N_Ed = -1,000 kN, sigma_cp = 6.667 MPa, capped at 0.2 f_cd = 0.2 * 30 / 1.2 = 5 MPa (4):
    #   Eq. 6.2a: (0.6891169 + 0.15 * 5) * 135,000 = 194,280.78 N (155,424.62);
    #   Eq. 6.4, f_ctd = 0.7 f_ctm / 1.2 = 0.7 * 2.8964682 / 1.2 = 1.6896064, I b_w / S = 100,000 mm^2:
    #   100,000 sqrt(1.6896064^2 + 6.6666667 * 1.6896064) = 375,750.09 N (329,215.54).
    v = beam(concrete=C30_ACCIDENTAL).shear(100e3, n_ed=n_ed)
    assert (v.d, v.k_size) == (450.0, pytest.approx(1.0 + math.sqrt(200.0 / 450.0), rel=1e-15))
    assert v.sigma_cp == (0.0 if n_ed == 0.0 else pytest.approx(5.0, rel=1e-15))
    assert v.v_rd_c_cracked == pytest.approx(cracked, rel=1e-9)
    assert v.v_rd_c_uncracked == pytest.approx(uncracked, rel=1e-9)
    assert v.v_rd_c == max(v.v_rd_c_cracked, v.v_rd_c_uncracked)


# --- Precompression and the uncracked form


def test_axial_compression_caps_sigma_cp_but_not_the_uncracked_form():
    n_ed = -3.0e6  # 20 MPa on 300 x 500
    v = beam().shear(100e3, n_ed=n_ed)
    assert v.sigma_cp == pytest.approx(4.0, rel=1e-15)  # 0.2 f_cd
    f_ctd = 0.7 * C30.f_ctm / 1.5
    i_xx, s = 300.0 * 500.0**3 / 12, 300.0 * 500.0**2 / 8
    uncracked = i_xx * v.b_w / s * math.sqrt(f_ctd**2 + 20.0 * f_ctd)
    assert v.v_rd_c_uncracked == pytest.approx(uncracked, rel=SCAN)
    assert v.v_rd_c == max(v.v_rd_c_cracked, v.v_rd_c_uncracked)
    # A moment that cracks the face drops the uncracked form.
    assert beam().shear(100e3, n_ed=n_ed, m_ed=300e6).v_rd_c_uncracked == 0.0


# --- Axial tension: sigma_cp = (P - N_Ed) / A_c keeps its sign (EN 1992-1-1 6.2.2(1))


def test_axial_tension_lowers_v_rd_c_to_eq_6_2():
    v = beam().shear(60e3, n_ed=500e3)
    assert v.sigma_cp == -500e3 / 150000.0
    v_min = 0.035 * v.k_size**1.5 * math.sqrt(30.0)
    assert v.v_rd_c == pytest.approx(k.v_rd_c(0.12, v.k_size, v.rho_l, 30.0, v.sigma_cp, v.b_w, v.d, 0.15, v_min),
                                     rel=1e-12)
    assert v.v_rd_c == pytest.approx(6924.6, abs=0.5)  # 74.4 kN if the tension were ignored
    # The floor v_min + k1 sigma_cp is negative, so 0; Eq. 6.4 needs compression.
    assert v.v_rd_c_min == 0.0 and v.v_rd_c_uncracked == 0.0
    assert v.links_required and not v.ok
    assert beam().shear(60e3, n_ed=500e3, asw_s=0.5).ok


def test_v_rd_c_falls_with_the_axial_force_and_stops_at_zero():
    forces = [-3e6, -600e3, -0.0, 0.0, 150e3, 500e3, 1e6, 3e6]  # N, tension positive
    verdicts = [beam().shear(1e3, n_ed=n) for n in forces]
    for n, v in zip(forces, verdicts):
        assert v.sigma_cp == min(-n / 150000.0, 4.0)  # capped at 0.2 f_cd in compression only
        assert v.v_rd_c >= 0.0 and v.v_rd_c_min >= 0.0
    resistances = [v.v_rd_c for v in verdicts]
    assert resistances == sorted(resistances, reverse=True)
    # 20 MPa of tension leaves no resistance without links, even to 1 kN.
    assert verdicts[-1].v_rd_c == 0.0 and verdicts[-1].links_required and not verdicts[-1].ok


def test_prestress_offsets_the_axial_tension():
    section = beam()
    section.add_tendon(150.0, 100.0, 1000.0, STRAND)
    state = k.PrestressState.uniform(1, 500.0, 1.0)
    p = section.prestress_isostatic_action(state)[0]
    balanced = section.shear_prestressed(100e3, state, n_ed=p)
    assert attributes(balanced, SHEAR_FIELDS) == attributes(section.shear(100e3), SHEAR_FIELDS)
    net = section.shear_prestressed(100e3, state, n_ed=p + 300e3)
    assert net.sigma_cp == pytest.approx(-2.0, rel=1e-9) and net.v_rd_c_uncracked == 0.0
    assert net.v_rd_c == pytest.approx(section.shear(100e3, n_ed=300e3).v_rd_c, rel=1e-9)
    principal = section.principal_tensile_prestressed(100e3, state, n_ed=p + 300e3)
    assert principal.sigma_cp == pytest.approx(-2.0, rel=1e-9)
    assert principal.sigma_1 == pytest.approx(section.principal_tensile(100e3, 300e3).sigma_1, rel=1e-9)


def test_principal_tension_under_axial_tension():
    v = beam().principal_tensile(200e3, n_ed=500e3)
    assert v.sigma_cp == -500e3 / 150000.0 and v.tau == pytest.approx(2.0, rel=SCAN)
    # Mohr's circle: sqrt((sigma/2)^2 + tau^2) + sigma/2 with sigma = 3.33 MPa of tension.
    assert v.sigma_1 == pytest.approx(math.hypot(5.0 / 3.0, 2.0) + 5.0 / 3.0, rel=SCAN)
    assert v.sigma_1 == pytest.approx(4.27, abs=5e-3)
    assert not v.ok  # against 2.03 MPa; 2.00 if the tension were ignored


# --- The link angle


@pytest.mark.parametrize("alpha_deg, shown", [(0.0, "0"), (-30.0, "-30"), (180.0, "180"), (250.0, "250")])
def test_link_angle_outside_0_to_180_degrees_is_refused(alpha_deg, shown):
    """At 0 degrees the links lie along the axis: Eq. 6.13 gave V_Rd,s NaN, V_Rd inf and ok."""
    prestressed = beam()
    prestressed.add_tendon(150.0, 100.0, 1000.0, STRAND)
    message = rf"^unsupported operation: alpha_deg must lie strictly between 0 and 180 degrees, got {shown}$"
    with pytest.raises(k.KorvalError, match=message):
        beam().shear(100e3, asw_s=0.5, alpha_deg=alpha_deg)
    with pytest.raises(k.KorvalError, match=message):
        prestressed.shear_prestressed(100e3, k.PrestressState.uniform(1, 500.0, 1.0), asw_s=0.5, alpha_deg=alpha_deg)


def test_link_angle_nan_is_refused_and_the_bounds_are_open():
    with pytest.raises(k.KorvalError, match="alpha_deg"):
        beam().shear(100e3, asw_s=0.5, alpha_deg=math.nan)
    for alpha_deg in (1e-3, 179.9):
        v = beam().shear(100e3, asw_s=0.5, alpha_deg=alpha_deg)
        assert all(math.isfinite(x) for x in (v.v_rd_s, v.v_rd_max, v.v_rd))


def test_prestressed_shear():
    section = beam()
    section.add_tendon(150.0, 100.0, 1000.0, STRAND)
    plain = section.shear(100e3)
    zero = section.shear_prestressed(100e3, k.PrestressState(1), reconciliation=k.Reconciliation.weighted_law(0.5))
    assert attributes(zero, SHEAR_FIELDS) == attributes(plain, SHEAR_FIELDS)
    state = k.PrestressState.uniform(1, 500.0, 1.0)
    stressed = section.shear_prestressed(100e3, state)
    p = section.prestress_isostatic_action(state)[0]
    assert p == pytest.approx(5e5, rel=1e-12)
    assert stressed.sigma_cp == pytest.approx(p / 150000.0, rel=1e-12)
    assert stressed.v_rd_c_uncracked > 0.0


C40 = k.ConcreteMaterial.eurocode(40.0)  # f_ctd 0.7 x 3.5085 / 1.5


def t_beam():
    """A T beam with two tendons low in its web: their eccentricity tensions the top flange."""
    section = k.ConcreteSection([(0, 0), (400, 0), (400, 1000), (950, 1000), (950, 1200), (-550, 1200),
                                 (-550, 1000), (0, 1000)], C40)
    section.add_tendon_array([(120, 150), (280, 150)], 1400, STRAND, duct_dia=90.0)
    return section


T_STATE = k.PrestressState.uniform(2, 1100.0, 1.0)


def face_stress_by_hand(section, state, m_ed, side):
    """The gross section's elastic stress at the checked face (tension positive) under the
    tendons' isostatic action and abs(m_ed) tensioning that face."""
    area, _, cy, i_xx, _, _ = section.gross_properties()
    p, p_y, _ = section.prestress_isostatic_action(state)
    y_face = 1200.0 if side == "top" else 0.0
    return -p / area - (p_y - p * cy) * (y_face - cy) / i_xx + abs(m_ed) * abs(y_face - cy) / i_xx


@pytest.mark.parametrize("m_ed, side, uncracked", [
    (1e9, "top", False),      # the prestress moment adds to M_Ed at the top: 8.4 MPa
    (-1e9, "bottom", True),   # the prestress compresses the bottom: -10.4 MPa
    (0.0, "top", False),      # the prestress alone tensions the top beyond f_ctd
    (0.0, "bottom", True),
    (3e9, "bottom", False),
])
def test_prestressed_shear_cracks_from_the_face_stress(m_ed, side, uncracked):
    section = t_beam()
    v = section.shear_prestressed(8e5, T_STATE, m_ed=m_ed, side=side)
    f_ctd = 0.7 * C40.f_ctm / 1.5
    assert (face_stress_by_hand(section, T_STATE, m_ed, side) < f_ctd) is uncracked
    assert (v.v_rd_c_uncracked > 0.0) is uncracked
    assert v.v_rd_c == max(v.v_rd_c_cracked, v.v_rd_c_uncracked)


@pytest.mark.parametrize("m_ed, side, v_rd_c, ok", [
    (1e9, "top", 448.7e3, False),
    # Uncracked, on the web less its two grouted ducts: 400 - 0.5 x 2 x 90 = 310 wide
    # (1,053.6 kN on the whole web).
    (-1e9, "bottom", 1053.6e3 * 310.0 / 400.0, True),
])
def test_prestressed_t_beam_figures(m_ed, side, v_rd_c, ok):
    v = t_beam().shear_prestressed(8e5, T_STATE, m_ed=m_ed, side=side)
    assert v.v_rd_c == pytest.approx(v_rd_c, abs=0.05e3)
    assert v.links_required is not ok and v.ok is ok


@pytest.mark.parametrize("m_ed", [0.0, 50e6, 100e6, 150e6, -150e6, 400e6])
@pytest.mark.parametrize("side", ["bottom", "top"])
def test_tendons_at_the_centroid_act_as_their_axial_force(m_ed, side):
    section = beam()
    section.add_tendon(150.0, 250.0, 1000.0, STRAND)  # the gross centroid's height
    state = k.PrestressState.uniform(1, 500.0, 1.0)
    p = section.prestress_isostatic_action(state)[0]
    assert attributes(section.shear_prestressed(100e3, state, m_ed=m_ed, side=side), SHEAR_FIELDS) == attributes(
        section.shear(100e3, n_ed=-p, m_ed=m_ed, side=side), SHEAR_FIELDS)


def test_strand_law_force_follows_the_bisection():
    real = k.StrandMaterial.eurocode(1640.0, 1860.0, law="real")
    section = beam()
    section.add_tendon(150.0, 100.0, 300.0, real, alpha_y=0.6)
    # 1550 MPa lies above 0.9 f_p01k, on the nonlinear branch: the strain of the tension
    # is bisected back to it (bracket below 1e-9 MPa); the direction cosine is 0.8.
    v = section.shear_prestressed(1e3, k.PrestressState.uniform(1, 1550.0, 1.0))
    assert v.sigma_cp * 150000.0 == pytest.approx(1550.0 * 300.0 * 0.8, rel=1e-10)


# --- Geometry derived from the section


@settings(max_examples=40, deadline=None)
@given(x0=st.floats(-5e3, 5e3), y0=st.floats(-5e3, 5e3), width=st.floats(100.0, 3000.0),
       height=st.floats(150.0, 3000.0), cover=st.floats(20.0, 70.0), v_ed=st.floats(1e3, 2e6))
def test_rectangles_anywhere(x0, y0, width, height, cover, v_ed):
    """The derived geometry and the composed formulas do not depend on where the
    rectangle lies. Heights come from the region's vertices on the boolean engine's
    snap grid, and a width from two strip areas over a thin strip, hence the looser
    tolerances."""
    section = k.ConcreteSection(rectangle(x0, y0, x0 + width, y0 + height), C30)
    section.add_bar_array_dia([(x0 + 0.25 * width, y0 + cover), (x0 + 0.75 * width, y0 + cover)], 16.0, B500)
    v = section.shear(v_ed, asw_s=1.0)
    assert v.b_w == pytest.approx(width, rel=1e-5)
    assert v.d == pytest.approx(height - cover, abs=1e-8 * max(width, height))
    assert v.z == 0.9 * v.d
    v_min = 0.035 * v.k_size**1.5 * math.sqrt(30.0)
    assert v.v_rd_c_cracked == k.v_rd_c(0.12, v.k_size, v.rho_l, 30.0, 0.0, v.b_w, v.d, 0.15, v_min)
    assert v.cot_theta == 2.5 or v.strut_crushed or v.v_rd_max == pytest.approx(v_ed, rel=1e-9)
    p = section.principal_tensile(v_ed)
    assert p.tau == pytest.approx(1.5 * v_ed / (width * height), rel=1e-5)


def test_top_side_without_bars_above():
    v = beam().shear(0.0, side="top")
    assert (v.a_sl, v.rho_l, v.chord_capacity) == (0.0, 0.0, 0.0)
    assert v.d == pytest.approx(450.0, rel=1e-15) and v.z == pytest.approx(405.0, rel=1e-15)
    assert v.ok  # no chord force for the missing tension steel to carry


def test_given_values_skip_derivation_but_d_still_follows_the_bars():
    v = beam().shear(100e3, b_w=250.0, a_sl=2000.0)
    assert (v.b_w, v.a_sl) == (250.0, 2000.0)
    assert v.d == 450.0 and v.z == pytest.approx(405.0)
    v = beam().shear(100e3, d=400.0, z=300.0)
    assert (v.d, v.z) == (400.0, 300.0)


# --- The tension ties: d from the compression face to the bars and bonded tendons

F_CD40 = 40.0 / 1.5
NU40 = 0.6 * (1.0 - 40.0 / 250.0)  # 0.504
F_YD = 500.0 / 1.15
F_YD400 = 400.0 / 1.15
F_PD = 1640.0 / 1.15
PHI20 = math.pi * 100.0  # mm^2


def tied_beam(bars=(), tendons=()):
    """300 x 600 in C40; bars (x, y, area, steel), tendons (x, y, area, bond, alpha_y)."""
    section = k.ConcreteSection(rectangle(0.0, 0.0, 300.0, 600.0), C40)
    for x, y, area, steel in bars:
        section.add_bar(x, y, area, steel)
    for x, y, area, bond, alpha_y in tendons:
        section.add_tendon(x, y, area, STRAND, bond=bond, alpha_y=alpha_y)
    return section


def hollow_core():
    """1200 x 200 with six round voids of radius 70 (32-gons), seven strands at y = 35."""
    section = k.ConcreteSection(rectangle(0.0, 0.0, 1200.0, 200.0), C40)
    for i in range(6):
        cx = 100.0 + 200.0 * i
        section.add_hole([(cx + 70.0 * math.cos(math.pi * j / 16), 100.0 + 70.0 * math.sin(math.pi * j / 16))
                          for j in range(32)])
    section.add_tendon_array([(200.0 * i, 35.0) for i in range(7)], 93.0, STRAND)
    return section


I_OUTLINE = [(-200, 0), (200, 0), (200, 200), (75, 200), (75, 1050), (300, 1050), (300, 1200), (-300, 1200),
             (-300, 1050), (-75, 1050), (-75, 200), (-200, 200)]


def i_beam_two_heights():
    """The 1200-deep I beam, strands at two heights and no bars."""
    section = k.ConcreteSection(I_OUTLINE, C40)
    section.add_tendon_array([(-100.0, 60.0), (100.0, 60.0)], 1000.0, STRAND)
    section.add_tendon(0.0, 150.0, 500.0, STRAND)
    return section


BONDED, UNBONDED = "bonded", "unbonded"
BARS_AT_50 = [(x, 50.0, PHI20, B500) for x in (50.0, 150.0, 250.0)]


# Each case: the section, its number of tendons, the side, and d and the chord
# capacity, both worked by hand.
TIE_CASES = {
    "bars only": (lambda: tied_beam(BARS_AT_50), 0, "bottom", 550.0, 3 * PHI20 * F_YD),
    "two layers of one steel, weighted by area": (
        lambda: tied_beam(BARS_AT_50 + [(100.0, 100.0, 200.0, B500), (200.0, 100.0, 200.0, B500)]), 0, "bottom",
        600.0 - (3 * PHI20 * 50.0 + 400.0 * 100.0) / (3 * PHI20 + 400.0), (3 * PHI20 + 400.0) * F_YD),
    "tendons only": (
        lambda: tied_beam(tendons=[(100.0, 200.0, 700.0, BONDED, 0.0), (200.0, 200.0, 700.0, BONDED, 0.0)]), 2,
        "bottom", 400.0, 1400.0 * F_PD),
    "tendons only, hogging": (
        lambda: tied_beam(tendons=[(100.0, 450.0, 700.0, BONDED, 0.0), (200.0, 520.0, 700.0, BONDED, 0.0)]), 2,
        "top", 485.0, 1400.0 * F_PD),
    "bars and a tendon, weighted by design force": (
        lambda: tied_beam(BARS_AT_50, [(150.0, 150.0, 700.0, BONDED, 0.0)]), 1, "bottom",
        600.0 - (3 * PHI20 * F_YD * 50.0 + 700.0 * F_PD * 150.0) / (3 * PHI20 * F_YD + 700.0 * F_PD),
        3 * PHI20 * F_YD + 700.0 * F_PD),
    "B400 bars and an inclined tendon (cos 0.8)": (
        lambda: tied_beam([(75.0, 40.0, PHI20, B400), (225.0, 40.0, PHI20, B400)],
                          [(150.0, 120.0, 500.0, BONDED, 0.6)]), 1, "bottom",
        600.0 - (2 * PHI20 * F_YD400 * 40.0 + 400.0 * F_PD * 120.0) / (2 * PHI20 * F_YD400 + 400.0 * F_PD),
        2 * PHI20 * F_YD400 + 400.0 * F_PD),
    "unbonded and far-side tendons do not tie": (
        lambda: tied_beam(BARS_AT_50, [(150.0, 100.0, 700.0, UNBONDED, 0.0), (150.0, 500.0, 700.0, BONDED, 0.0)]),
        2, "bottom", 550.0, 3 * PHI20 * F_YD),
    "no tie on the tension side: 0.9 h": (
        lambda: tied_beam(tendons=[(150.0, 500.0, 700.0, BONDED, 0.0)]), 1, "bottom", 540.0, 0.0),
    "hollow-core slab": (hollow_core, 7, "bottom", 165.0, 7 * 93.0 * F_PD),
    "I beam, tendons at two heights": (
        i_beam_two_heights, 3, "bottom", 1200.0 - (2000.0 * 60.0 + 500.0 * 150.0) / 2500.0, 2500.0 * F_PD),
}


@pytest.mark.parametrize("prestressed", [False, True])
@pytest.mark.parametrize("case", list(TIE_CASES))
def test_depth_reaches_the_tension_ties(case, prestressed):
    """z, V_Rd,s, V_Rd,max and the chord force follow d; the prestress does not move it."""
    build, n_tendons, side, d, chord = TIE_CASES[case]
    section = build()
    v_ed, m_ed, asw_s = 100e3, 150e6, 0.5
    if prestressed:
        v = section.shear_prestressed(v_ed, k.PrestressState.uniform(n_tendons, 1000.0, 1.0), asw_s=asw_s, m_ed=m_ed,
                                      side=side)
    else:
        v = section.shear(v_ed, asw_s=asw_s, m_ed=m_ed, side=side)
    z = 0.9 * d
    assert v.d == pytest.approx(d, rel=1e-12)
    assert v.z == pytest.approx(z, rel=1e-12)
    assert v.cot_theta == 2.5
    assert v.v_rd_s == pytest.approx(asw_s * z * F_YWD * 2.5, rel=1e-12)
    assert v.v_rd_max == pytest.approx(v.b_w * z * NU40 * F_CD40 * 2.5 / 7.25, rel=1e-12)
    assert v.f_td == pytest.approx(0.5 * v_ed * 2.5 + m_ed / z, rel=1e-12)
    assert v.chord_capacity == pytest.approx(chord, rel=1e-12)
    assert v.ok is (v.f_td <= chord and v_ed <= v.v_rd)


def test_bars_of_one_steel_keep_the_area_weighted_depth_exactly():
    """Weighting by design force divides a common strength out to the last digit."""
    section = tied_beam(BARS_AT_50 + [(100.0, 103.7, 201.1, B500), (200.0, 97.3, 113.1, B500)])
    y_s = (PHI20 * 50.0 + PHI20 * 50.0 + PHI20 * 50.0 + 201.1 * 103.7 + 113.1 * 97.3) / (3 * PHI20 + 201.1 + 113.1)
    assert section.shear(100e3).d == 600.0 - y_s


def test_pretensioned_beam_without_bars_is_checked_at_its_strands():
    """d once stayed at 0.9 h = 540 wherever the strands sat: V_Rd,s 264.1 kN passed 250
    kN, and a chord force of 1,752.8 kN passed 1,996.5 kN of strand."""
    section = tied_beam(tendons=[(100.0, 200.0, 700.0, BONDED, 0.0), (200.0, 200.0, 700.0, BONDED, 0.0)])
    v = section.shear(250e3, asw_s=0.5)
    assert (v.d, v.z) == pytest.approx((400.0, 360.0), rel=1e-12)
    assert v.v_rd_s == pytest.approx(0.5 * 360.0 * F_YWD * 2.5, rel=1e-12)  # 195.7 kN
    assert v.v_rd_s < 250e3 and not v.ok
    state = k.PrestressState.uniform(2, 1100.0, 1.0)
    v = section.shear_prestressed(250e3, state, asw_s=0.8, m_ed=700e6)
    assert v.f_td == pytest.approx(0.5 * 250e3 * 2.5 + 700e6 / 360.0, rel=1e-12)  # 2,256.9 kN
    assert v.chord_capacity == pytest.approx(1400.0 * F_PD, rel=1e-12)          # 1,996.5 kN
    assert v.v_rd_s >= 250e3 and not v.ok


def test_reinforcement_ratio_is_capped_at_two_percent():
    """4 phi 32 in a 300 x 500 beam: 3,217 mm^2 over b d = 135,000 is 2.383 %, taken as 2 %."""
    section = k.ConcreteSection(rectangle(0.0, 0.0, 300.0, 500.0), C30)
    section.add_bar_array_dia([(45.0 + 70.0 * i, 50.0) for i in range(4)], 32.0, B500)
    v = section.shear(100e3)
    assert v.a_sl / (300.0 * 450.0) == pytest.approx(0.023830, abs=5e-7)
    assert v.rho_l == 0.02
    k_size = 1.0 + math.sqrt(200.0 / 450.0)
    v_c = 0.18 / 1.5 * k_size * (100.0 * 0.02 * 30.0) ** (1.0 / 3.0)
    assert v.v_rd_c == pytest.approx(v_c * 300.0 * 450.0, rel=SCAN)  # 105.7 kN
    assert v.v_rd_c == pytest.approx(105.70e3, abs=5.0)


# --- Ducts in the web: b_w,nom = b_w - 0.5 sum phi (grouted, phi > b_w / 8), b_w - 1.2
# sum phi (ungrouted), for the strut, the uncracked V_Rd,c and the principal stress


def rectangles(parts):
    """Area, centroid height, second moment about it and first moment of the part above
    it, of solid (b, y0, y1) and void (-b, y0, y1) rectangles."""
    area = sum(b * (y1 - y0) for b, y0, y1 in parts)
    cy = sum(b * (y1 - y0) * 0.5 * (y0 + y1) for b, y0, y1 in parts) / area
    i_xx = sum(b * (y1 - y0) ** 3 / 12.0 + b * (y1 - y0) * (0.5 * (y0 + y1) - cy) ** 2 for b, y0, y1 in parts)
    above = [(b, max(y0, cy), y1) for b, y0, y1 in parts if y1 > cy]
    s = sum(b * (y1 - y0) * (0.5 * (y0 + y1) - cy) for b, y0, y1 in above)
    return area, cy, i_xx, s


I_PARTS = [(400.0, 0.0, 200.0), (150.0, 200.0, 1050.0), (600.0, 1050.0, 1200.0)]
BOX_PARTS = [(400.0, 0.0, 600.0), (-200.0, 150.0, 450.0)]  # webs of 100, slabs of 150


def ducted_i_beam(ducts):
    """The 1200-deep I beam with a strand of 1,400 mm^2 at y = 100 and tendons of 500 mm^2
    in the ducts (x, y, phi, bond)."""
    section = k.ConcreteSection(I_OUTLINE, C40)
    section.add_tendon(0.0, 100.0, 1400.0, STRAND)
    for x, y, phi, bond in ducts:
        section.add_tendon(x, y, 500.0, STRAND, bond=bond, duct_dia=phi)
    return section


def ducted_box(ducts):
    """A 400 x 600 box with webs of 100, a strand of 1,400 mm^2 at y = 75."""
    section = k.ConcreteSection(rectangle(0.0, 0.0, 400.0, 600.0), C40)
    section.add_hole(rectangle(100.0, 150.0, 300.0, 450.0))
    section.add_tendon(200.0, 75.0, 1400.0, STRAND)
    for x, y, phi, bond in ducts:
        section.add_tendon(x, y, 500.0, STRAND, bond=bond, duct_dia=phi)
    return section


# Each case: the section, its parts, the ducts, and d, b_w and b_w,nom worked by hand.
DUCT_CASES = {
    "I, no duct": (ducted_i_beam, I_PARTS, [], 1100.0, 150.0, 150.0),
    "I, grouted 100 in the web": (ducted_i_beam, I_PARTS, [(0.0, 700.0, 100.0, BONDED)], 1100.0, 150.0, 100.0),
    "I, grouted 18 <= 150 / 8 takes nothing": (ducted_i_beam, I_PARTS, [(0.0, 700.0, 18.0, BONDED)], 1100.0, 150.0,
                                               150.0),
    "I, two grouted 40 side by side": (ducted_i_beam, I_PARTS, [(-35.0, 700.0, 40.0, BONDED),
                                                                (35.0, 700.0, 40.0, BONDED)], 1100.0, 150.0, 110.0),
    "I, ungrouted 60": (ducted_i_beam, I_PARTS, [(0.0, 700.0, 60.0, UNBONDED)], 1100.0, 150.0, 150.0 - 72.0),
    "I, unbonded without a bore": (ducted_i_beam, I_PARTS, [(0.0, 700.0, 0.0, UNBONDED)], 1100.0, 150.0, 150.0),
    "I, grouted 100 in the bottom flange": (ducted_i_beam, I_PARTS, [(120.0, 100.0, 100.0, BONDED)], 1100.0, 150.0,
                                            150.0),
    "box, no duct": (ducted_box, BOX_PARTS, [], 525.0, 200.0, 200.0),
    # 20 > 100 / 8 in its own web, though not an eighth of both webs together.
    "box, grouted 20 in one web": (ducted_box, BOX_PARTS, [(50.0, 350.0, 20.0, BONDED)], 525.0, 200.0, 190.0),
}


@pytest.mark.parametrize("case", list(DUCT_CASES))
def test_ducts_narrow_the_web(case):
    build, parts, ducts, d, b_w, b_nom = DUCT_CASES[case]
    section = build(ducts)
    state = k.PrestressState.uniform(1 + len(ducts), 1100.0, 1.0)
    area, _, i_xx, s = rectangles(parts)
    p = 1100.0 * (1400.0 + 500.0 * len(ducts))
    sigma_cp = p / area
    f_ctd = 0.7 * C40.f_ctm / 1.5
    z = 0.9 * d
    v_ed = 200e3
    v = section.shear_prestressed(v_ed, state, asw_s=1.0)
    assert (v.d, v.b_w, v.b_w_nom) == pytest.approx((d, b_w, b_nom), rel=SCAN)
    # Eq. 6.2 and the minimum links keep the whole web.
    k_size = 1.0 + math.sqrt(200.0 / d)
    v_min = 0.035 * k_size**1.5 * math.sqrt(40.0)
    assert v.v_rd_c_cracked == pytest.approx((v_min + 0.15 * min(sigma_cp, 0.2 * F_CD40)) * b_w * d, rel=SCAN)
    assert v.asw_s_min == pytest.approx(0.08 * math.sqrt(40.0) / 500.0 * b_w, rel=SCAN)
    # The strut, Eq. 6.4 and the principal stress take the nominal width.
    assert v.cot_theta == 2.5
    assert v.v_rd_max == pytest.approx(b_nom * z * NU40 * F_CD40 * 2.5 / 7.25, rel=SCAN)
    assert v.v_rd_c_uncracked == pytest.approx(i_xx * b_nom / s * math.sqrt(f_ctd**2 + sigma_cp * f_ctd), rel=SCAN)
    principal = section.principal_tensile_prestressed(v_ed, state)
    tau = v_ed * s / (i_xx * b_nom)
    assert principal.tau == pytest.approx(tau, rel=SCAN)
    assert principal.sigma_1 == pytest.approx(math.hypot(0.5 * sigma_cp, tau) - 0.5 * sigma_cp, rel=SCAN)


def test_a_given_web_width_is_taken_as_it_is():
    section = ducted_i_beam([(0.0, 700.0, 100.0, BONDED)])
    v = section.shear_prestressed(200e3, k.PrestressState.uniform(2, 1100.0, 1.0), b_w=120.0)
    assert (v.b_w, v.b_w_nom) == (120.0, 120.0)


def test_a_duct_in_the_web_fails_what_the_whole_web_passed():
    """A grouted 100 duct in a web of 150 (b_w,nom 100) once left the width whole: the
    principal stress passed at 2.02 MPa, the uncracked V_Rd,c at 613.7 kN and the strut at
    900 kN."""
    section = ducted_i_beam([(0.0, 621.4, 100.0, BONDED)])
    state = k.PrestressState.uniform(2, 1100.0, 1.0)
    area, cy, i_xx, s = rectangles(I_PARTS)
    p = 1100.0 * 1900.0
    principal = section.principal_tensile_prestressed(692e3, state)
    assert principal.tau == pytest.approx(692e3 * s / (i_xx * 100.0), rel=SCAN)  # 7.50 MPa
    assert principal.sigma_1 > principal.sigma_1_limit and not principal.ok
    f_ctd = 0.7 * C40.f_ctm / 1.5
    v = section.shear_prestressed(450e3, state)
    assert v.v_rd_c_uncracked == pytest.approx(i_xx * 100.0 / s * math.sqrt(f_ctd**2 + p / area * f_ctd), rel=SCAN)
    assert v.v_rd_c_uncracked < 450e3 and not v.ok
    # Both tendons lie below the centroid (635.1): d to their resultant at y = (1400 x 100
    # + 500 x 621.4) / 1900, and the strut on 100 crushes at cot theta = 1.
    assert cy == pytest.approx(635.08, abs=5e-3)
    z = 0.9 * (1200.0 - (1400.0 * 100.0 + 500.0 * 621.4) / 1900.0)
    v = section.shear_prestressed(900e3, state, asw_s=3.0)
    assert v.strut_crushed and not v.ok
    assert v.v_rd_max == pytest.approx(100.0 * z * NU40 * F_CD40 / 2.0, rel=SCAN)


def area_below(points, level):
    """Shoelace area of the part of a convex polygon below a horizontal line."""
    clipped = []
    for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
        if ay <= level:
            clipped.append((ax, ay))
        if (ay < level) != (by < level):
            t = (level - ay) / (by - ay)
            clipped.append((ax + t * (bx - ax), level))
    return 0.5 * abs(sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(clipped, clipped[1:] + clipped[:1])))


def test_circle_takes_the_outermost_strip():
    # A 64-gon of radius 300 with a vertex at each pole: the end strips are the narrowest.
    points = [(300.0 * math.cos(2 * math.pi * i / 64), 300.0 * math.sin(2 * math.pi * i / 64)) for i in range(64)]
    v = k.ConcreteSection(points, C30).shear(100e3)
    strip = 600.0 / 256
    assert v.b_w == pytest.approx(area_below(points, -300.0 + strip) / strip, rel=1e-6)
    assert v.b_w < 0.2 * 600.0


@pytest.mark.parametrize(
    "hole, b_w",
    [
        (rectangle(100.0, 100.0, 500.0, 412.0), 200.0),    # two webs of 100
        (rectangle(0.0, 200.0, 600.0, 300.0), 600.0),      # a gap across the whole width is skipped
    ],
)
def test_box_sections(hole, b_w):
    # 512 high: strips of 2 mm, so the hole's edges fall on strip levels.
    section = k.ConcreteSection(rectangle(0.0, 0.0, 600.0, 512.0), C30)
    section.add_hole(hole)
    assert section.shear(100e3, b_w=None).b_w == pytest.approx(b_w, rel=SCAN)


def test_side_words():
    assert beam().shear(100e3, side="SAGGING").d == beam().shear(100e3).d
    assert beam().shear(100e3, side="Hogging").a_sl == 0.0
    with pytest.raises(k.KorvalError, match=r'^unknown shear side "left" \(expected \'bottom\' or \'top\'\)$'):
        beam().shear(100e3, side="left")


def test_unbuildable_region_is_an_error():
    # Refused where it is given, before any check can read it.
    with pytest.raises(k.KorvalError, match="degenerate polygon"):
        k.ConcreteSection([(0.0, 0.0), (100.0, 0.0)], C30)


def test_self_crossing_outline_is_refused_not_passed():
    # The region builds (two triangles) but the gross properties vanish: tau would be
    # NaN. The outline is refused where it is given.
    with pytest.raises(k.KorvalError, match=r"^degenerate polygon: outer: contour crosses itself$"):
        k.ConcreteSection([(0.0, 0.0), (300.0, 500.0), (300.0, 0.0), (0.0, 500.0)], C30)


def test_argument_errors_name_the_parameter():
    with pytest.raises(TypeError) as info:
        beam().shear(1.0, b_w="wide")
    assert any("b_w" in note for note in getattr(info.value, "__notes__", []))
    with pytest.raises(TypeError):
        beam().shear_prestressed(1.0, k.PrestressState(0), reconciliation=3)


def test_verdict_class_is_read_only():
    assert [name for name in SHEAR_FIELDS if hasattr(k.ShearVerdict, name)] == SHEAR_FIELDS
    v = beam().shear(1.0)
    with pytest.raises(AttributeError):
        v.ok = False
    with pytest.raises(TypeError):
        k.ShearVerdict()
    assert k.ConcreteSection.shear_prestressed.__text_signature__ == (
        '($self, v_ed, prestress, n_ed=0.0, asw_s=0.0, f_ywk=500.0, alpha_deg=90.0, side="bottom", m_ed=0.0, '
        "alpha_l=1.0, b_w=None, d=None, a_sl=None, z=None, gamma_s=1.15, reconciliation=None)")


# --- Principal tensile stress at the centroid

LIMIT = 0.7 * C30.f_ctm  # 2.0275


def principal_rectangle():
    return k.ConcreteSection(rectangle(0.0, 0.0, 300.0, 600.0), C30)


@pytest.mark.parametrize(
    "v_ed, n_ed, tau, sigma_cp, sigma_1",
    [
        (200e3, 0.0, 5.0 / 3.0, 0.0, 5.0 / 3.0),          # tau = 1.5 V / (b h)
        (200e3, -900e3, 5.0 / 3.0, 5.0, 0.504626063),     # compression lowers sigma_1
        (200e3, 500e3, 5.0 / 3.0, -25.0 / 9.0, 3.558402688),  # a tension raises sigma_1
        (-200e3, -900e3, -5.0 / 3.0, 5.0, 0.504626063),   # the sign stays in tau only
    ],
)
def test_principal_tensile_rectangle(v_ed, n_ed, tau, sigma_cp, sigma_1):
    v = principal_rectangle().principal_tensile(v_ed, n_ed)
    assert v.tau == pytest.approx(tau, rel=SCAN)
    assert v.sigma_cp == pytest.approx(sigma_cp, rel=1e-15)
    assert v.sigma_1 == pytest.approx(sigma_1, rel=1e-8)
    assert v.sigma_1_limit == pytest.approx(2.0275, abs=5e-5)
    assert v.ok is (v.sigma_1 <= v.sigma_1_limit)


def test_principal_tensile_limit_is_inclusive():
    v_at = LIMIT * 300.0 * 600.0 / 1.5
    assert principal_rectangle().principal_tensile(v_at).ok
    assert not principal_rectangle().principal_tensile(v_at * (1 + 1e-8)).ok


def test_principal_tensile_i_section_uses_the_web():
    # Flanges 400 x 100, web 100 x 400: I about the centroid and S of the top half.
    outline = [(0.0, 0.0), (400.0, 0.0), (400.0, 100.0), (250.0, 100.0), (250.0, 500.0), (400.0, 500.0),
               (400.0, 600.0), (0.0, 600.0), (0.0, 500.0), (150.0, 500.0), (150.0, 100.0), (0.0, 100.0)]
    i_xx = 400.0 * 600.0**3 / 12 - 300.0 * 400.0**3 / 12
    s = 400.0 * 100.0 * 250.0 + 100.0 * 200.0 * 100.0
    v = k.ConcreteSection(outline, C30).principal_tensile(100e3)
    assert v.tau == pytest.approx(100e3 * s / (i_xx * 100.0), rel=SCAN)


def test_principal_tensile_prestressed():
    section = principal_rectangle()
    section.add_tendon(150.0, 300.0, 900.0, STRAND)
    plain = section.principal_tensile(200e3, -100e3)
    zero = section.principal_tensile_prestressed(200e3, k.PrestressState(1), n_ed=-100e3)
    names = ["tau", "sigma_cp", "sigma_1", "sigma_1_limit", "ok"]
    assert attributes(zero, names) == attributes(plain, names)
    v = section.principal_tensile_prestressed(200e3, k.PrestressState.uniform(1, 1000.0, 1.0), -100e3,
                                              k.Reconciliation.return_to_zero())
    assert v.sigma_cp == pytest.approx((900e3 + 100e3) / 180000.0, rel=1e-6)
    assert k.ConcreteSection.principal_tensile.__doc__.endswith("SLS / PSC principal-tensile-stress check at the "
                                                                "centroid: `tau = V S / (I b_w)` with the\nnarrowest web "
                                                                "width, `sigma_1 = sqrt((sigma_cp/2)^2 + tau^2) - "
                                                                "sigma_cp/2` against `0.7 f_ctm`.")
    assert k.ConcreteSection.principal_tensile_prestressed.__doc__.endswith(
        "Prestressed principal-tensile-stress check (adds the resolved effective prestress).")


# --- The formula functions


@pytest.mark.parametrize(
    "args, expected",
    [
        ((0.12, 2.0, 0.01, 30.0), 0.12 * 2.0 * 30.0 ** (1 / 3) * 1000.0),
        ((0.12, 1.5, 0.005, 30.0, 2.0, 300.0, 450.0, 0.15, 0.9), (0.9 + 0.3) * 300.0 * 450.0),  # the floor
        ((0.12, 1.5, 0.0, 30.0, 2.0, 300.0, 450.0), 0.15 * 2.0 * 300.0 * 450.0),                 # rho_l 0, no v_min
        ((0.12, 3.0, 0.05, 30.0), 0.12 * 3.0 * 150.0 ** (1 / 3) * 1000.0),                       # no cap on k, rho_l
        ((0.12, 2.0, 0.01, 30.0, -1.0), (0.12 * 2.0 * 30.0 ** (1 / 3) - 0.15) * 1000.0),        # tension
        ((0.12, 1.5, 0.0, 30.0, -2.0, 300.0, 450.0, 0.15, 0.2), 0.0),                           # never below 0
    ],
)
def test_v_rd_c(args, expected):
    assert k.v_rd_c(*args) == pytest.approx(expected, rel=1e-14)


def test_v_rd_c_refuses_a_negative_ratio():
    # Once a NaN power that yielded to the floor, 650 N.
    with pytest.raises(k.KorvalError, match="^unsupported operation: rho_l must be a finite non-negative value, got -0.01"):
        k.v_rd_c(0.12, 2.0, -0.01, 30.0, 1.0, 1000.0, 1.0, 0.15, 0.5)


def test_v_rd_s_and_v_rd_max():
    assert k.v_rd_s(1.0, 900.0, 435.0, 2.5) == 1.0 * 900.0 * 435.0 * 2.5
    assert k.v_rd_s(asw_s=1.0, z=900.0, f_ywd=435.0, cot_theta=1.0, cot_alpha=1.0, sin_alpha=0.5) == 900.0 * 435.0
    full = 1.0 * 300.0 * 405.0 * 0.528 * 20.0
    assert k.v_rd_max(1.0, 300.0, 405.0, 0.528, 20.0, 1.0) == full / 2
    assert k.v_rd_max(1.0, 300.0, 405.0, 0.528, 20.0, 2.5) == pytest.approx(full * 2.5 / 7.25, rel=1e-15)
    assert k.v_rd_max(1, 300, 405, 0.528, 20, 2.5) == pytest.approx(442427.59, abs=0.005)
    with pytest.raises(k.KorvalError, match="^unsupported operation: asw_s must be a finite non-negative value"):
        k.v_rd_s(math.nan, 1.0, 1.0, 1.0)  # once NaN
    with pytest.raises(TypeError):
        k.v_rd_max(1.0, 300.0)
    assert k.v_rd_s(1.0, 900.0, 435.0, 2.5, cot_alpha=-1.0, sin_alpha=math.sqrt(0.5)) == pytest.approx(
        900.0 * 435.0 * 1.5 * math.sqrt(0.5), rel=1e-15)  # links at 135 degrees
    with pytest.raises(TypeError) as info:
        k.v_rd_c(0.12, "k", 0.01, 30.0)
    assert any("k" in note for note in getattr(info.value, "__notes__", []))


@pytest.mark.parametrize(
    "call, name",
    [
        (lambda: k.v_rd_s(1.0, 900.0, 435.0, 2.5, math.inf, 0.0), "cot_alpha"),   # links along the axis
        (lambda: k.v_rd_s(1.0, 900.0, 435.0, math.nan), "cot_theta"),
        (lambda: k.v_rd_s(1.0, 900.0, 435.0, 2.5, 0.0, math.nan), "sin_alpha"),
        (lambda: k.v_rd_max(1.0, 300.0, 405.0, 0.528, 20.0, math.inf), "cot_theta"),  # inf / inf
        (lambda: k.v_rd_max(1.0, 300.0, 405.0, 0.528, 20.0, 2.5, -math.inf), "cot_alpha"),
    ],
)
def test_formula_functions_refuse_undefined_angles(call, name):
    with pytest.raises(k.KorvalError, match=name):
        call()
