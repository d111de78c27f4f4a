"""Service checks of a ConcreteSection: stresses against the EN 1992 cl. 7.2 limits
(`sls_stress`) and the cl. 7.3.4 crack width derived from the geometry
(`crack_width_section`)."""

import math

import pytest

import korval._korval as k

C30 = k.ConcreteMaterial.eurocode(30)
B500 = k.SteelMaterial.eurocode(500)
M_SAG = -1.5e8  # sagging 150 kNm as m_x (N mm)
B, H, D = 300.0, 600.0, 550.0


def axial(n):
    """A centred axial force: the moments are taken about the origin, the centroid is at (150, 300)."""
    return n, n * H / 2, n * B / 2


def notes(error):
    return getattr(error, "__notes__", [])


def beam(steel=B500, concrete=C30, bars=4, y=50.0):
    """300 x 600, 4 phi 20 at 50 mm above the bottom."""
    section = k.ConcreteSection([(0, 0), (B, 0), (B, H), (0, H)], concrete)
    if bars:
        section.add_bar_array_dia([(50.0 + i * 200.0 / (bars - 1), y) for i in range(bars)], 20.0, steel)
    return section


def cracked_transformed_section(m):
    """The cracked transformed section by hand: b x^2 / 2 = alpha_e A_s (d - x),
    I_cr = b x^3 / 3 + alpha_e A_s (d - x)^2; returns x, sigma_s, sigma_c."""
    alpha_e = B500.e_s / C30.e_cm
    a_s = 4 * math.pi * 100.0
    n_as = alpha_e * a_s
    x = (-n_as + math.sqrt(n_as ** 2 + 2 * B * n_as * D)) / B
    i_cr = B * x ** 3 / 3 + n_as * (D - x) ** 2
    return x, alpha_e * m * (D - x) / i_cr, m * x / i_cr


# --- The stated beam


def test_stated_beam_hand_figures():
    assert C30.e_cm == pytest.approx(32836.57, abs=5e-3) and C30.f_ctm == pytest.approx(2.8965, abs=5e-5)
    x, sigma_s, sigma_c = cracked_transformed_section(1.5e8)
    assert B500.e_s / C30.e_cm == pytest.approx(6.0908, abs=5e-5)
    assert (x, sigma_s, sigma_c) == pytest.approx((143.94, 237.77, 13.84), abs=5e-3)


@pytest.mark.parametrize("word, limit, ok", [
    ("characteristic", 18.0, True), ("CHAR", 18.0, True), ("Frequent", 18.0, True), ("freq", 18.0, True),
    ("quasi_permanent", 13.5, False), ("Quasi-Permanent", 13.5, False), ("qp", 13.5, False),
])
def test_sls_stress_of_the_stated_beam(word, limit, ok):
    _, sigma_s, sigma_c = cracked_transformed_section(1.5e8)
    verdict = beam().sls_stress(0.0, M_SAG, 0.0, word)
    assert verdict.sigma_s == pytest.approx(sigma_s, rel=1e-5)
    assert verdict.sigma_c == pytest.approx(sigma_c, rel=1e-5)
    assert (verdict.sigma_c_limit, verdict.sigma_s_limit) == (limit, 400.0)
    assert (verdict.sigma_c_mean, verdict.sigma_c_mean_limit) == (0.0, math.inf)
    assert verdict.ok is ok


def test_crack_width_of_the_stated_beam():
    """EN 1992 7.3.4 by hand: h_c,ef = 2.5 (h - d) = 125 lies below (h - x)/3 = 152.02, so the code
    and the section method agree; rho_p,eff = A_s / (b h_c,ef), c = 50 - 10."""
    x, sigma_s, _ = cracked_transformed_section(1.5e8)
    assert 2.5 * (H - D) < (H - x) / 3 == pytest.approx(152.02, abs=5e-3)
    rho = 4 * math.pi * 100.0 / (B * 125.0)
    assert rho == pytest.approx(0.033510, abs=5e-7)
    width = beam().crack_width_section(0.0, M_SAG, 0.0)
    assert width.s_r_max == pytest.approx(237.46, abs=5e-3)
    assert width.eps_diff == pytest.approx(9.8071e-4, rel=5e-5)
    assert width.w_k == pytest.approx(0.23288, rel=5e-5)
    assert width.ok is True
    # The module function fed the same inputs gives the same width.
    direct = k.crack_width(beam().sls_stress(0.0, M_SAG, 0.0).sigma_s, 40.0, 20.0, rho, C30.f_ctm,
                           B500.e_s / C30.e_cm)
    assert direct.w_k == pytest.approx(width.w_k, rel=1e-12)
    assert beam().crack_width_section(0.0, M_SAG, 0.0, w_max=0.2).ok is False
    # Short-term loading takes more tension stiffening off the steel strain: a narrower crack.
    assert beam().crack_width_section(0.0, M_SAG, 0.0, kt=0.6).w_k < width.w_k


# --- A section wholly in tension


def tie():
    """300 x 400 tie, 3 phi 16 at 50 mm from each face: h - d = 50 at both faces."""
    section = k.ConcreteSection([(-150, -200), (150, -200), (150, 200), (-150, 200)], C30)
    section.add_bar_array_dia([(-100, -150), (0, -150), (100, -150), (-100, 150), (0, 150), (100, 150)], 16.0,
                              B500)
    return section


def tie_width_by_hand(n, m_x):
    """EN 1992 7.3.4 for a tie: h_c,ef = min(2.5 x 50, 400 / 2) = 125 at each face, c = 50 - 8, and
    k2 = (eps1 + eps2) / (2 eps1) (Eq. 7.13) from the cracked plane at the corners."""
    state = tie().elastic_cracked_stress(n, m_x, 0.0)
    eps0, chi_x, chi_y = state.plane
    strains = [eps0 + chi_x * x + chi_y * y for x in (-150, 150) for y in (-200, 200)]
    eps1, eps2 = max(strains), min(strains)
    assert eps2 > 0.0  # every fibre in tension
    rho = 6 * math.pi * 64.0 / (2 * 300.0 * 125.0)
    sigma_s = max(row[3] for row in state.bars)
    s_r_max = 3.4 * 42.0 + 0.8 * (eps1 + eps2) / (2 * eps1) * 0.425 * 16.0 / rho
    alpha_e = B500.e_s / C30.e_cm
    eps_diff = max((sigma_s - 0.4 * C30.f_ctm / rho * (1 + alpha_e * rho)) / B500.e_s, 0.6 * sigma_s / B500.e_s)
    return s_r_max, eps_diff, s_r_max * eps_diff


@pytest.mark.parametrize("n, m_x", [(3e5, 0.0), (3e5, 1e7), (3e5, -2.5e7), (1e5, 1e7)])
def test_crack_width_of_a_tie_by_hand(n, m_x):
    width = tie().crack_width_section(n, m_x, 0.0)
    assert (width.s_r_max, width.eps_diff, width.w_k) == pytest.approx(tie_width_by_hand(n, m_x), rel=1e-9)


def test_crack_width_of_a_tie_in_pure_tension():
    """k2 = 1 and both faces' strips: s_r,max 481 mm, not the 278 mm of a face in bending."""
    width = tie().crack_width_section(3e5, 0.0, 0.0)
    assert width.s_r_max == pytest.approx(481.0, abs=0.05)
    assert width.w_k == pytest.approx(0.4079, abs=5e-5)
    assert width.ok is False


# --- Limits by combination, material overrides and section type


def limits(section, word="characteristic"):
    verdict = section.sls_stress(0.0, M_SAG, 0.0, word)
    return verdict.sigma_c_limit, verdict.sigma_s_limit


STEEL_LIMIT_CASES = {
    # (steel, combination, expected steel limit)
    "default 0.8 f_yk": (B500, "qp", 400.0),
    "own limit in MPa": (B500.with_sls_stress_limit(300.0), "characteristic", 300.0),
    "coefficient of the kind first": (
        B500.with_sls_stress_limit(300.0).with_els_traction_coeffs(frequent=0.5), "frequent", 250.0),
    "another kind's coefficient does not apply": (
        B500.with_sls_stress_limit(300.0).with_els_traction_coeffs(frequent=0.5), "characteristic", 300.0),
    "qp coefficient": (B500.with_els_traction_coeffs(quasi_permanent=0.6), "qp", 300.0),
    "pile factor caps a plain section": (B500.with_section_pieu(2 / 3), "characteristic", 500 * (2 / 3)),
    "pile factor above the limit leaves it": (B500.with_section_pieu(0.9), "characteristic", 400.0),
}


@pytest.mark.parametrize("steel, word, expected", STEEL_LIMIT_CASES.values(), ids=STEEL_LIMIT_CASES.keys())
def test_steel_limit_by_first_bar(steel, word, expected):
    assert limits(beam(steel), word)[1] == pytest.approx(expected, rel=1e-15)


def test_only_the_first_bar_sets_the_steel_limit():
    section = beam(bars=0)
    section.add_bar_dia(50.0, 50.0, 20.0, B500)
    section.add_bar_dia(150.0, 50.0, 32.0, B500.with_sls_stress_limit(100.0))
    section.add_bar_dia(250.0, 50.0, 20.0, B500)
    verdict = section.sls_stress(0.0, M_SAG, 0.0)
    assert verdict.sigma_s_limit == 400.0
    # The other bars still carry their share: the larger middle bar lowers every stress.
    assert verdict.sigma_s < beam(bars=3).sls_stress(0.0, M_SAG, 0.0).sigma_s


@pytest.mark.parametrize("concrete, expected", [
    (C30, (18.0, 18.0, 13.5)),
    (C30.with_els_stress_coeffs(characteristic=0.5), (15.0, 15.0, 13.5)),
    (C30.with_els_stress_coeffs(quasi_permanent=0.4), (18.0, 18.0, 12.0)),
])
def test_concrete_limit_by_combination(concrete, expected):
    section = beam(concrete=concrete)
    assert tuple(limits(section, word)[0] for word in ("char", "freq", "qp")) == pytest.approx(expected)


def test_pile_limits_and_mean_stress():
    pile = beam(bars=0)
    pile.set_pile(1.2, 20.0)
    for word in ("characteristic", "frequent", "quasi_permanent"):
        # min(0.6 k3 f_ck*, 0.6 f_ck) = min(14.4, 18); mean limit 0.3 k3 f_ck* = 7.2.
        verdict = pile.sls_stress(*axial(-2.0e6), word)
        assert (verdict.sigma_c_limit, verdict.sigma_c_mean_limit) == pytest.approx((14.4, 7.2))
        # Uniform compression without bars: the mean is N / A.
        assert verdict.sigma_c_mean == pytest.approx(2.0e6 / (B * H), rel=1e-12)
        assert verdict.sigma_c == pytest.approx(verdict.sigma_c_mean, rel=1e-12)
        assert verdict.ok is False  # 11.1 above 7.2
    strong = beam()
    strong.set_pile(1.0, 40.0)
    assert strong.sls_stress(0.0, M_SAG, 0.0).sigma_c_limit == 18.0  # 0.6 f_ck is the smaller
    # Sagging cracks the centroid (x = 144 mm < 300): no mean compression.
    bending = strong.sls_stress(0.0, M_SAG, 0.0)
    assert bending.sigma_c_mean == 0.0
    # The mean takes the law without tension also in the uncracked state: hogging stretches the
    # gross centroid (the homogenised one lies below it).
    assert strong.sls_stress(0.0, -M_SAG, 0.0, cracked=False).sigma_c_mean == 0.0
    assert strong.sls_stress(0.0, M_SAG, 0.0, cracked=False).sigma_c_mean > 0.0


def test_zero_tension_legs():
    plain = beam(bars=0)
    verdict = plain.sls_stress(*axial(-1.0e6))
    assert (verdict.sigma_s, verdict.sigma_s_limit, verdict.ok) == (0.0, 0.0, True)
    compressed = beam().sls_stress(*axial(-1.0e6))
    assert compressed.sigma_s == 0.0 and compressed.ok is True


def test_uncracked_state_and_alpha_cc():
    cracked = beam().sls_stress(0.0, M_SAG, 0.0)
    uncracked = beam().sls_stress(0.0, M_SAG, 0.0, cracked=False)
    assert uncracked.sigma_s < cracked.sigma_s and uncracked.sigma_c < cracked.sigma_c
    fields = ("sigma_c", "sigma_c_limit", "sigma_c_mean", "sigma_c_mean_limit", "sigma_s", "sigma_s_limit", "ok")
    shifted = beam().sls_stress(0.0, M_SAG, 0.0, alpha_cc=0.85)
    assert [getattr(shifted, f) for f in fields] == [getattr(cracked, f) for f in fields]


# --- Zero widths


def test_crack_width_zero_outcomes():
    for section, action in ((beam(), axial(-1e6)), (beam(), (0.0, 0.0, 0.0)), (beam(bars=0), axial(-1e6))):
        width = section.crack_width_section(*action)
        assert (width.s_r_max, width.eps_diff, width.w_k, width.ok) == (0.0, 0.0, 0.0, True)
        assert section.crack_width_section(*action, w_max=-0.1).ok is False


def test_top_tension_face():
    """Hogging on top steel mirrors the sagging beam: the same width."""
    top = beam(y=H - 50.0)
    assert top.crack_width_section(0.0, -M_SAG, 0.0).w_k == pytest.approx(
        beam().crack_width_section(0.0, M_SAG, 0.0).w_k, rel=1e-9)


# --- Failures and the binding surface


def test_unknown_combination_word():
    section = beam()
    for word, shown in (("quasi permanent", "quasi permanent"), ("Rare", "rare"), ('q"p', 'q\\"p')):
        with pytest.raises(k.KorvalError) as info:
            section.sls_stress(0.0, M_SAG, 0.0, word)
        assert str(info.value) == (f'unknown SLS combination "{shown}" '
                                   "(expected 'characteristic', 'frequent', or 'quasi_permanent')")


def test_equilibrium_failure_is_raised():
    plain = beam(bars=0)  # cracked concrete alone cannot carry a moment
    for call in (lambda: plain.sls_stress(0.0, M_SAG, 0.0), lambda: plain.crack_width_section(0.0, M_SAG, 0.0)):
        with pytest.raises(k.KorvalError, match="^singular warping system: "):
            call()


@pytest.mark.parametrize("call, name", [
    (lambda s: s.sls_stress("0", 0.0, 0.0), "n"),
    (lambda s: s.sls_stress(0.0, 0.0, 0.0, combination=2), "combination"),
    (lambda s: s.sls_stress(0.0, 0.0, 0.0, alpha_cc=None), "alpha_cc"),
    (lambda s: s.sls_stress(0.0, 0.0, 0.0, cracked=1), "cracked"),
    (lambda s: s.crack_width_section(0.0, 0.0, "0"), "m_y"),
    (lambda s: s.crack_width_section(0.0, 0.0, 0.0, kt="0.4"), "kt"),
])
def test_argument_notes(call, name):
    with pytest.raises(TypeError) as info:
        call(beam())
    assert notes(info.value) == [f"while processing '{name}'"]


def test_service_surface():
    assert k.ConcreteSection.sls_stress.__text_signature__ == (
        '($self, n, m_x, m_y, combination="characteristic", alpha_cc=1.0, cracked=True)')
    assert k.ConcreteSection.crack_width_section.__text_signature__ == "($self, n, m_x, m_y, kt=0.4, w_max=0.3)"
    doc = k.ConcreteSection.crack_width_section.__doc__
    for phrase in ("`m_x = integral sigma y`", "`m_y = integral sigma x`", "effective tension area",
                   "load-duration", "zero, passing width"):
        assert phrase in doc
    assert k.SlsStressVerdict.__doc__ == "SLS stress-limit verdict."
    verdict = beam().sls_stress(0.0, M_SAG, 0.0)
    assert verdict.ok is True
    with pytest.raises(AttributeError):
        verdict.ok = False
    with pytest.raises(TypeError):
        k.SlsStressVerdict()


@pytest.mark.parametrize("offset", [1.0e4, 1.0e6])
def test_moved_section_keeps_its_service_figures(offset):
    """The tension face, the clip levels and the cover follow the outline, not the origin; a
    beam a kilometre from the origin still finds its equilibrium plane."""
    moved = k.ConcreteSection([(offset + x, offset + y) for x, y in [(0, 0), (B, 0), (B, H), (0, H)]], C30)
    moved.add_bar_array_dia([(offset + 50.0 + i * 200.0 / 3, offset + 50.0) for i in range(4)], 20.0, B500)
    here, there = beam().sls_stress(0.0, M_SAG, 0.0), moved.sls_stress(0.0, M_SAG, 0.0)
    assert (there.sigma_s, there.sigma_c) == pytest.approx((here.sigma_s, here.sigma_c), rel=1e-9)
    assert moved.crack_width_section(0.0, M_SAG, 0.0).w_k == pytest.approx(
        beam().crack_width_section(0.0, M_SAG, 0.0).w_k, rel=1e-9)
