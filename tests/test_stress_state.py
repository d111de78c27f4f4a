"""Elastic and nonlinear stress states of a ConcreteSection, and the StressState record."""

import math

import pytest

import korval._korval as k

C30 = k.ConcreteMaterial.eurocode(30.0)
B500 = k.SteelMaterial.eurocode(500.0)
STRAND = k.StrandMaterial.eurocode(1640.0, 1860.0)
RECT = [(0.0, 0.0), (300.0, 0.0), (300.0, 500.0), (0.0, 500.0)]
AREA = 300.0 * 500.0
BAR_AREA = 100.0 * math.pi
ELASTIC = ("elastic_cracked_stress", "elastic_uncracked_stress")
CENTROID = (150.0, 250.0)
EVERY_KIND = ("nonlinear_stress", *ELASTIC)


def beam(confined=False):
    """300 x 500 of C30, three bars of 100 pi mm^2 at y = 50."""
    section = k.ConcreteSection(RECT, C30)
    section.add_bar_array([(50.0, 50.0), (150.0, 50.0), (250.0, 50.0)], BAR_AREA, B500, confined=confined)
    return section


def centred(n):
    """(n, m_x, m_y) of an axial force n at the gross centroid (moments about the origin)."""
    return n, n * CENTROID[1], n * CENTROID[0]


def tendon_beam(count=1):
    section = beam()
    for i in range(count):
        section.add_tendon(150.0, 100.0 + 50.0 * i, 500.0, STRAND)
    return section


def test_actions_come_back_in_the_internal_order():
    state = beam().elastic_uncracked_stress(0.0, 1.0e6, 0.0)
    assert state.actions == pytest.approx((0.0, 0.0, 1.0e6), abs=1e-3)
    skew = beam().elastic_uncracked_stress(-1.0e5, 2.0e6, 3.0e6)
    assert skew.actions == pytest.approx((-1.0e5, 3.0e6, 2.0e6), rel=1e-9)
    eps0, chi_x, chi_y = skew.plane
    assert chi_x != 0.0 and chi_y != 0.0


M = -5.0e7  # N mm about x: the bars at y = 50 in tension
REL = 1e-6


def test_uncracked_state_is_the_homogenised_bending_formula():
    n = B500.e_s / C30.e_cm
    assert n == pytest.approx(6.0907, abs=1e-4)
    _, _, y_bar, i, _, _ = beam().homog_properties(n)
    state = beam().elastic_uncracked_stress(0.0, M, 0.0)
    assert state.concrete_stress_min == pytest.approx(M * (500.0 - y_bar) / i, rel=REL)
    assert state.concrete_stress_max == pytest.approx(M * (0.0 - y_bar) / i, rel=REL)
    assert [row[3] for row in state.bars] == pytest.approx([n * M * (50.0 - y_bar) / i] * 3, rel=REL)


def test_cracked_state_is_the_transformed_cracked_section():
    n, a_s, b, d = B500.e_s / C30.e_cm, 3 * BAR_AREA, 300.0, 450.0
    x = (-n * a_s + math.sqrt((n * a_s) ** 2 + 2.0 * b * n * a_s * d)) / b  # b x^2 / 2 = n As (d - x)
    i_cr = b * x**3 / 3.0 + n * a_s * (d - x) ** 2
    state = beam().elastic_cracked_stress(0.0, M, 0.0)
    assert x == pytest.approx(113.48, abs=5e-3)
    assert [row[3] for row in state.bars] == pytest.approx([n * abs(M) * (d - x) / i_cr] * 3, rel=REL)
    assert state.bars[0][3] == pytest.approx(128.71, abs=5e-3)
    assert state.concrete_stress_min == pytest.approx(-abs(M) * x / i_cr, rel=REL)
    assert state.concrete_stress_min == pytest.approx(-7.126, abs=5e-4)
    assert state.concrete_stress_max == 0.0


def test_record_shapes():
    state = tendon_beam().elastic_uncracked_stress(0.0, -5.0e7, 0.0, prestress=k.PrestressState.uniform(1, 1000.0, 1.0))
    assert isinstance(state, k.StressState)
    assert len(state.bars) == 3 and all(len(row) == 4 for row in state.bars)
    assert len(state.tendons) == 1 and len(state.tendons[0]) == 6
    assert state.bars[0][:2] == (50.0, 50.0)
    with pytest.raises(TypeError):
        k.StressState()


def test_without_prestress_the_tendons_take_no_part_and_phi_is_ignored():
    plain = beam().elastic_uncracked_stress(0.0, -5.0e7, 0.0)
    for kind in EVERY_KIND:
        kwargs = {} if kind == "nonlinear_stress" else {"phi": -7.0}
        state = getattr(tendon_beam(), kind)(0.0, -5.0e7, 0.0, reconciliation=k.Reconciliation.weighted_law(), **kwargs)
        assert state.tendons == []
        if kind == "elastic_uncracked_stress":
            assert state.plane == plain.plane


def test_cracked_equals_uncracked_under_full_compression():
    cracked = beam().elastic_cracked_stress(-2.0e6, -2.0e6 * 250.0 + 1.0e7, -2.0e6 * 150.0)
    uncracked = beam().elastic_uncracked_stress(-2.0e6, -2.0e6 * 250.0 + 1.0e7, -2.0e6 * 150.0)
    assert cracked.concrete_stress_max < 0.0
    assert cracked.plane == pytest.approx(uncracked.plane, rel=1e-12)
    assert cracked.concrete_stress_min == pytest.approx(uncracked.concrete_stress_min, rel=1e-12)


@pytest.mark.parametrize("kind", EVERY_KIND)
def test_an_unconfined_bar_in_compression_carries_nothing(kind):
    loose = getattr(beam(), kind)(*centred(-1.0e6))
    assert all(strain < 0.0 and stress == 0.0 for _, _, strain, stress in loose.bars)
    held = getattr(beam(confined=True), kind)(*centred(-1.0e6))
    assert all(stress == pytest.approx(200000.0 * strain, rel=1e-12) for _, _, strain, stress in held.bars)


@pytest.mark.parametrize(
    "reconciliation, phi, share",
    [
        (None, 2.0, 1.0 / 3.0),
        (k.Reconciliation.weighted_law(0.25), 2.0, 0.75 / 3.0 + 0.25),
        (k.Reconciliation.return_to_zero("instantane"), 2.0, 1.0),
        (k.Reconciliation.weighted_law(0.25), 0.0, 1.0),
        (None, 0.0, 1.0),
    ],
)
def test_prestressed_elastic_modulus(reconciliation, phi, share):
    # No bars and no tendons: a uniform shortening of n / (A E).
    section = k.ConcreteSection(RECT, C30)
    state = k.PrestressState(0)
    for kind in ELASTIC:
        result = getattr(section, kind)(*centred(-1.0e6), prestress=state, reconciliation=reconciliation, phi=phi)
        assert -1.0e6 / (AREA * result.plane[0]) == pytest.approx(share * C30.e_cm, rel=1e-9)


def test_a_state_gives_one_row_per_tendon_and_a_short_one_is_refused():
    section = tendon_beam(3)
    prestress = k.PrestressState.uniform(3, 0.0, 1.0)  # what a one-entry state once meant
    prestress.set(0, 1000.0, 1.0)
    for kind in EVERY_KIND:
        with pytest.raises(k.KorvalError, match="^unsupported operation: prestress state has 1 tendon entries, but "
                                                "the section has 3 tendons$"):
            getattr(section, kind)(-1.0e5, -1.0e7, 0.0, prestress=k.PrestressState.uniform(1, 1000.0, 1.0))
        state = getattr(section, kind)(-1.0e5, -1.0e7, 0.0, prestress=prestress)
        assert [row[:2] for row in state.tendons] == [(150.0, 100.0), (150.0, 150.0), (150.0, 200.0)]
        # The untensioned tendons start from zero prestress and follow the plane.
        x, y, strain, stress, force, overstress = state.tendons[2]
        assert stress == pytest.approx(overstress) and force == pytest.approx(500.0 * stress)
        eps0, chi_x, chi_y = state.plane
        assert strain == pytest.approx(eps0 + chi_x * 150.0 + chi_y * 200.0, rel=1e-12)


def test_prestress_balances_the_concrete():
    section = tendon_beam()
    state = section.elastic_uncracked_stress(0.0, 0.0, 0.0, prestress=k.PrestressState.uniform(1, 1200.0, 1.0))
    assert state.actions == pytest.approx((0.0, 0.0, 0.0), abs=1e-2)
    assert state.tendons[0][3] < 1200.0  # elastic shortening
    assert state.concrete_stress_min < 0.0


@pytest.mark.parametrize("kind", ELASTIC)
@pytest.mark.parametrize("phi", [-1.0, -3.0, math.nan, math.inf])
def test_a_creep_coefficient_at_or_below_minus_one_is_refused_with_prestress(kind, phi):
    section = tendon_beam()
    with pytest.raises(k.KorvalError, match=r"^unsupported operation: creep coefficient phi must be finite and greater than -1, got "):
        getattr(section, kind)(0.0, 0.0, 0.0, prestress=k.PrestressState(1), phi=phi)


@pytest.mark.parametrize(
    "kind, section, action, message",
    [
        ("elastic_cracked_stress", k.ConcreteSection(RECT, C30), (1.0e6, 0.0, 0.0),
         "singular warping system: dense system is numerically singular; the cracked section cannot carry the "
         "action (n, m_x, m_y) = (1000000 N, 0 N mm, 0 N mm)"),
        ("elastic_uncracked_stress", k.ConcreteSection(RECT, C30), (1.0e308, 0.0, 0.0),
         "singular warping system: equilibrium diverged (non-finite deformation)"),
        ("nonlinear_stress", k.ConcreteSection(RECT, C30), (-1.0e8, 0.0, 0.0),
         "singular warping system: dense system is numerically singular; the cracked section cannot carry the "
         "action (n, m_x, m_y) = (-100000000 N, 0 N mm, 0 N mm)"),
    ],
)
def test_equilibrium_failures_come_through(kind, section, action, message):
    with pytest.raises(k.KorvalError) as info:
        getattr(section, kind)(*action)
    assert str(info.value) == message


def test_nonconvergence_comes_through():
    # sigma = e^3 - 2 e (e in per mille): Newton from the zero plane cycles between 0 and 1.
    curve = k.PiecewiseCubic([-0.01, 0.01], [(0.0, -2000.0, 0.0, 1.0e9)], -0.01, 0.01)
    section = k.ConcreteSection(RECT, k.ConcreteMaterial.specifique(curve))
    with pytest.raises(k.KorvalError) as info:
        section.nonlinear_stress(*centred(-2.0 * AREA))
    assert str(info.value) == "singular warping system: plane-section equilibrium did not converge"


def test_nonlinear_stress_uses_the_section_laws():
    state = beam().nonlinear_stress(*centred(-1.0e6))
    eps = state.plane[0]
    assert state.concrete_stress_min == pytest.approx(C30.stress(eps), rel=1e-12)
    assert state.actions[0] == pytest.approx(-1.0e6, rel=1e-9)


@pytest.mark.parametrize(
    "argument, value, error",
    [("n", "x", TypeError), ("phi", None, TypeError), ("prestress", 3, TypeError), ("reconciliation", C30, TypeError)],
)
def test_conversion_failures_name_the_parameter(argument, value, error):
    kwargs = {"n": 0.0, "m_x": 0.0, "m_y": 0.0, argument: value}
    with pytest.raises(error) as info:
        beam().elastic_uncracked_stress(**kwargs)
    assert f"while processing '{argument}'" in getattr(info.value, "__notes__", [])


def test_the_caller_section_is_not_changed():
    section = beam()
    before = section.section_forces(-1e-3, 0.0, 1e-6)
    section.elastic_cracked_stress(0.0, -5.0e7, 0.0)
    section.elastic_uncracked_stress(0.0, -5.0e7, 0.0)
    assert section.section_forces(-1e-3, 0.0, 1e-6) == before


@pytest.mark.parametrize(
    "member, first_line",
    [
        (k.ConcreteSection.nonlinear_stress,
         "Nonlinear stress under `(n, m_x, m_y)` (`m_x = integral sigma y`, `m_y = integral sigma x`)."),
        (k.ConcreteSection.elastic_cracked_stress,
         "Elastic cracked-section stress under `(n, m_x, m_y)`. For a prestressed section,"),
        (k.ConcreteSection.elastic_uncracked_stress,
         "Elastic uncracked-section stress under `(n, m_x, m_y)`. For a prestressed section,"),
    ],
)
def test_docstring_first_lines(member, first_line):
    assert member.__doc__.splitlines()[0] == first_line
