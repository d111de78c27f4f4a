"""The checks built on the ultimate bending state: brittle failure and pivot 3."""

import pytest

import korval._korval as k

C30 = k.ConcreteMaterial.eurocode(30.0)  # f_ctm 2.8965, eps_c2 0.002
B500 = k.SteelMaterial.eurocode(500.0)
STRAND = k.StrandMaterial.eurocode(1640.0, 1860.0)
RECT = [(0.0, 0.0), (300.0, 0.0), (300.0, 600.0), (0.0, 600.0)]
I_XX = 300.0 * 600.0**3 / 12
M_CR_PLAIN = C30.f_ctm * 300.0 * 600.0**2 / 6  # 52.136 kNm


def rectangle_section(bar_dia=10.0):
    section = k.ConcreteSection(RECT, C30)
    if bar_dia:
        section.add_bar_array_dia([(50.0, 50.0), (250.0, 50.0)], bar_dia, B500)
    return section


def verdict_values(v):
    return (v.m_cr, v.m_rd, v.sigma_cp, v.a_s_min, v.ok)


# --- Brittle failure


def test_brittle_failure_without_tendons_by_hand():
    v = rectangle_section().brittle_failure(k.PrestressState(0))
    assert v.sigma_cp == 0.0
    assert v.m_cr == pytest.approx(M_CR_PLAIN, rel=1e-12)
    assert v.m_cr == pytest.approx(52.136e6, rel=1e-5)
    assert v.m_rd == pytest.approx(37.16e6, rel=1e-3)
    assert not v.ok
    # z_s = 0.9 d to the bars at y = 50.
    assert v.a_s_min == pytest.approx(M_CR_PLAIN / (500.0 * 0.9 * 550.0), rel=1e-12)
    assert v.a_s_min == pytest.approx(210.65, abs=5e-3)
    # Any reconciliation, or none, gives the same verdict.
    same = rectangle_section().brittle_failure(k.PrestressState(0), k.Reconciliation.weighted_law(0.2))
    assert verdict_values(same) == verdict_values(v)


def test_brittle_failure_with_a_tendon():
    section = rectangle_section()
    section.add_tendon(150.0, 100.0, 600.0, STRAND)
    v = section.brittle_failure(k.PrestressState.uniform(1, 1000.0, 1.0))
    p, e = 600e3, 200.0
    sigma_cp = p / 180000.0 + p * e * 300.0 / I_XX
    assert v.sigma_cp == pytest.approx(sigma_cp, rel=1e-12)
    assert v.m_cr == pytest.approx((C30.f_ctm + sigma_cp) * I_XX / 300.0, rel=1e-12)
    assert v.a_s_min == pytest.approx(v.m_cr / (500.0 * 0.9 * 550.0), rel=1e-12)  # d to the bars below it
    assert v.ok is (v.m_rd >= v.m_cr)
    assert v.m_rd > rectangle_section().brittle_failure(k.PrestressState(0)).m_rd


@pytest.mark.parametrize(
    "y, alpha_y, tensions, expect_force",
    [
        (100.0, 0.0, [0.0], False),         # an untensioned tendon: no force
        (560.0, 0.0, [1800.0], False),      # far above the centroid: sigma_cp held at 0
    ],
)
def test_brittle_failure_tendons_without_bottom_compression(y, alpha_y, tensions, expect_force):
    section = rectangle_section()
    section.add_tendon(150.0, y, 600.0, STRAND, alpha_y=alpha_y)
    state = k.PrestressState(len(tensions))
    for i, tension in enumerate(tensions):
        state.set(i, tension, 1.0)
    v = section.brittle_failure(state)
    assert v.sigma_cp == 0.0
    assert v.m_cr == pytest.approx(M_CR_PLAIN, rel=1e-12)


def test_brittle_failure_refuses_what_once_passed_as_no_prestress():
    # A tendon with direction cosine 0, a state without entries and a negative
    # tension once passed with no force; each is refused where it is given.
    with pytest.raises(k.KorvalError, match=r"^unsupported operation: alpha_y\^2 \+ alpha_z\^2 must be below 1"):
        rectangle_section().add_tendon(150.0, 100.0, 600.0, STRAND, alpha_y=1.0)
    section = rectangle_section()
    section.add_tendon(150.0, 100.0, 600.0, STRAND)
    with pytest.raises(k.KorvalError, match="^unsupported operation: prestress state has 0 tendon entries, but the "
                                            "section has 1 tendon$"):
        section.brittle_failure(k.PrestressState(0))
    with pytest.raises(k.KorvalError, match="^unsupported operation: tension must be a finite non-negative value"):
        k.PrestressState.uniform(1, -1100.0, 1.0)


def test_brittle_failure_steel_and_lever_arm_rules():
    # Without bars the indicative area uses 500 MPa; a tendon at the top, with no bar
    # below the centroid, leaves no lever arm.
    no_bars = k.ConcreteSection(RECT, C30)
    no_bars.add_tendon(150.0, 50.0, 600.0, STRAND)
    v = no_bars.brittle_failure(k.PrestressState.uniform(1, 0.0, 1.0))  # untensioned, bonded
    assert v.a_s_min == pytest.approx(v.m_cr / (500.0 * 0.9 * 550.0), rel=1e-12)
    top = k.ConcreteSection(RECT, C30)
    top.add_bar(150.0, 550.0, 300.0, B500)
    top.add_tendon(150.0, 600.0, 100.0, STRAND)
    assert top.brittle_failure(k.PrestressState.uniform(1, 0.0, 1.0)).a_s_min == 0.0


C40 = k.ConcreteMaterial.eurocode(40.0)
B400 = k.SteelMaterial.eurocode(400.0)
F_YD500, F_YD400 = 500.0 / 1.15, 400.0 / 1.15


def tied_rectangle(bars, tendons):
    """300 x 600 in C40 with bars (x, y, area, steel) and tendons (x, y, area)."""
    section = k.ConcreteSection(RECT, C40)
    for x, y, area, steel in bars:
        section.add_bar(x, y, area, steel)
    for x, y, area in tendons:
        section.add_tendon(x, y, area, STRAND)
    return section


# Each case: bars, tendons, the first bar's f_yk, and the height z_s is measured to.
LEVER_ARM_CASES = {
    "bars only": ([(50.0, 50.0, 314.0, B500), (250.0, 50.0, 314.0, B500)], [], 500.0, 50.0),
    "tendon only: the lowest tendon": ([], [(150.0, 50.0, 700.0), (150.0, 120.0, 700.0)], 500.0, 50.0),
    "bars above the tendon": ([(50.0, 150.0, 314.0, B500), (250.0, 150.0, 314.0, B500)], [(150.0, 50.0, 700.0)],
                              500.0, 150.0),
    "bars below the tendon": ([(50.0, 40.0, 314.0, B400), (250.0, 40.0, 314.0, B400)], [(150.0, 120.0, 700.0)],
                              400.0, 40.0),
    "bars above the centroid only: the lowest tendon": (
        [(50.0, 550.0, 314.0, B500), (250.0, 550.0, 314.0, B500)], [(150.0, 50.0, 700.0), (150.0, 100.0, 700.0)],
        500.0, 50.0),
    "bars on both sides: those below": (
        [(50.0, 550.0, 201.0, B400), (50.0, 60.0, 314.0, B500), (250.0, 60.0, 314.0, B500)], [(150.0, 120.0, 700.0)],
        400.0, 60.0),
    "two layers of two steels, by design force": (
        [(50.0, 50.0, 314.0, B500), (250.0, 50.0, 314.0, B500), (100.0, 110.0, 201.0, B400),
         (200.0, 110.0, 201.0, B400)], [(150.0, 200.0, 700.0)], 500.0,
        (628.0 * F_YD500 * 50.0 + 402.0 * F_YD400 * 110.0) / (628.0 * F_YD500 + 402.0 * F_YD400)),
}


@pytest.mark.parametrize("case", list(LEVER_ARM_CASES))
def test_brittle_failure_lever_arm_reaches_the_passive_tension_bars(case):
    """A_s,min = M_cr / (f_yk z_s), z_s = 0.9 d to the bars below the centroid, or to the
    lowest tendon where there are none; M_cr and sigma_cp of the gross 300 x 600."""
    bars, tendons, f_yk, y_s = LEVER_ARM_CASES[case]
    v = tied_rectangle(bars, tendons).brittle_failure(k.PrestressState.uniform(len(tendons), 1100.0, 1.0))
    p = sum(1100.0 * area for _, _, area in tendons)
    p_e = sum(1100.0 * area * (300.0 - y) for _, y, area in tendons)
    sigma_cp = p / 180000.0 + p_e * 300.0 / I_XX
    m_cr = (C40.f_ctm + sigma_cp) * I_XX / 300.0
    assert v.sigma_cp == pytest.approx(sigma_cp, rel=1e-12)
    assert v.m_cr == pytest.approx(m_cr, rel=1e-12)
    assert v.a_s_min == pytest.approx(m_cr / (f_yk * 0.9 * (600.0 - y_s)), rel=1e-12)


def test_brittle_failure_passive_bars_above_the_tendon_need_more_steel():
    """Measured to the strand below the bars, z_s was 0.9 x 550 and A_s,min 1,344 mm^2."""
    bars, tendons, _, _ = LEVER_ARM_CASES["bars above the tendon"]
    v = tied_rectangle(bars, tendons).brittle_failure(k.PrestressState.uniform(1, 1100.0, 1.0))
    assert v.a_s_min == pytest.approx(1642.8, abs=0.05)


def test_brittle_failure_arguments():
    with pytest.raises(TypeError, match="PrestressState"):
        rectangle_section().brittle_failure(None)
    with pytest.raises(TypeError, match="Reconciliation"):
        rectangle_section().brittle_failure(k.PrestressState(0), reconciliation=1.0)
    assert k.ConcreteSection.brittle_failure.__text_signature__ == "($self, prestress, reconciliation=None)"
    assert k.BrittleFailureVerdict.__doc__ == "Brittle-failure (non-fragile) verdict."
    with pytest.raises(TypeError):
        k.BrittleFailureVerdict()


# --- Pivot 3


def j1_beam():
    section = k.ConcreteSection(RECT, C30)
    section.add_bar_array_dia([(50.0, 50.0), (116.67, 50.0), (183.33, 50.0), (250.0, 50.0)], 20.0, B500)
    return section


def test_pivot3_beam_by_hand():
    v = j1_beam().pivot3()
    x = 112.49  # neutral-axis depth of the pivot-B plane
    assert v.eps_centroid == pytest.approx(0.0035 * (300.0 - x) / x, rel=1e-4)
    assert v.eps_centroid == pytest.approx(0.0058344, abs=5e-8)
    assert v.eps_limit == C30.eps_c2 == 0.002
    assert v.ok is True
    ultimate = j1_beam().ultimate_bending()
    assert ultimate.pivot == "B"
    same = j1_beam().pivot3(0.0, 0.0, None, k.Reconciliation.return_to_zero("instantane"))
    assert (same.eps_centroid, same.ok) == (v.eps_centroid, v.ok)


def test_pivot3_flanged_column_near_capacity_fails():
    # A T whose heavy flange puts the centroid above the pivot-C fibre (3/7 of the depth).
    tee = [(300.0, 0.0), (500.0, 0.0), (500.0, 450.0), (800.0, 450.0), (800.0, 600.0), (0.0, 600.0),
           (0.0, 450.0), (300.0, 450.0)]
    section = k.ConcreteSection(tee, C30)
    section.add_bar_array_dia([(350.0, 50.0), (450.0, 50.0)], 20.0, B500)
    assert section.pivot3(n=-2e6).ok
    v = section.pivot3(n=-4e6)
    assert v.eps_centroid < -v.eps_limit and not v.ok
    with pytest.raises(k.KorvalError, match="axial force outside the section capacity"):
        section.pivot3(n=-1e8)


def test_pivot3_with_prestress_and_box_girder():
    section = j1_beam()
    section.add_tendon(150.0, 100.0, 500.0, STRAND)
    plain = section.pivot3()
    stressed = section.pivot3(prestress=k.PrestressState.uniform(1, 1000.0, 1.0))
    assert stressed.eps_centroid != plain.eps_centroid
    section.set_caisson()
    assert section.pivot3().eps_limit == 0.002  # always the base concrete's eps_c2


def test_pivot3_arguments():
    assert k.ConcreteSection.pivot3.__text_signature__ == "($self, theta=0.0, n=0.0, prestress=None, reconciliation=None)"
    with pytest.raises(TypeError, match="Reconciliation"):
        j1_beam().pivot3(reconciliation="identique")
    v = j1_beam().pivot3()
    with pytest.raises(AttributeError):
        v.ok = False
