"""ConcreteSection: model, properties and frames, symmetry completion, resultants and ultimate bending."""

import math
import threading
import time

import numpy as np
import pytest
from hypothesis import given, settings
from hypothesis import strategies as st

import korval._korval as k
from stress_blocks import E_P_STRAND, EPS_C2, EPS_CU2, EPS_UD_P, GAMMA_P, block, f_cd

REL = 1e-9  # closed forms of the stress blocks (the integrator is exact on them)
C30 = k.ConcreteMaterial.eurocode(30.0)
B500 = k.SteelMaterial.eurocode(500.0)
STRAND = k.StrandMaterial.eurocode(1640.0, 1860.0)
RECT = [(0.0, 0.0), (300.0, 0.0), (300.0, 500.0), (0.0, 500.0)]
BAR_AREA = 100.0 * math.pi


def rectangle(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def beam(concrete=C30, steel=B500):
    """300 x 500, three bars of 100 pi mm^2 at y = 50."""
    section = k.ConcreteSection(RECT, concrete)
    section.add_bar_array([(50.0, 50.0), (150.0, 50.0), (250.0, 50.0)], BAR_AREA, steel)
    return section


def notes(error):
    return getattr(error, "__notes__", [])


# --- Model


def test_outline_is_stored_as_given_and_the_class_doc_states_units_and_signs():
    closed = [*RECT, RECT[0]]
    section = k.ConcreteSection(closed, C30)
    assert section.outer == closed
    assert k.ConcreteSection.__doc__.startswith("A reinforced or prestressed concrete cross-section")
    assert "`m_x = integral sigma y dA`" in k.ConcreteSection.__doc__
    assert k.ConcreteSection.__text_signature__ == "(outer, concrete)"
    assert section.section_type == "normal"
    assert section.bars == [] and section.n_bars == 0 and section.holes == []


def test_bars_by_area_and_by_diameter():
    section = k.ConcreteSection(RECT, C30)
    assert section.add_bar_dia(10.0, 20.0, 20.0, B500) is None
    section.add_bar(30.0, 40.0, 100.0, B500, confined=True)
    section.add_bar_array_dia([(1.0, 2.0), (3.0, 4.0)], 20.0, B500, True)
    area = math.pi * 20.0 * 20.0 * 0.25
    assert k.ConcreteSection.rebar_area(20.0) == area
    with pytest.raises(k.KorvalError, match="^unsupported operation: dia must be a finite non-negative value, got -20"):
        k.ConcreteSection.rebar_area(-20.0)  # once the area of +20
    assert section.bars == [(10.0, 20.0, area, False), (30.0, 40.0, 100.0, True),
                            (1.0, 2.0, area, True), (3.0, 4.0, area, True)]
    assert section.n_bars == 4
    assert section.steel_area == pytest.approx(3 * area + 100.0, rel=1e-15)


def test_section_type_words():
    section = k.ConcreteSection(RECT, C30)
    section.set_pile(0.8, 25.0)
    assert section.section_type == "pieu"
    section.set_caisson()
    assert section.section_type == "caisson"
    section.set_normal()
    assert section.section_type == "normal"


def test_tendon_bond_words_and_conversion_failures_leave_the_section_unchanged():
    section = k.ConcreteSection(RECT, C30)
    section.add_tendon(150.0, 50.0, 150.0, STRAND, bond="UNBONDED")
    with pytest.raises(k.KorvalError, match=r'^unknown bond state "bond" \(expected \'bonded\' or \'unbonded\'\)$'):
        section.add_tendon(150.0, 60.0, 150.0, STRAND, bond="bond")
    with pytest.raises(k.KorvalError):
        section.add_tendon_array([(1.0, 1.0)], 150.0, STRAND, "glued")
    with pytest.raises(OverflowError) as info:
        section.set_duct_dia(-1, 40.0)
    assert notes(info.value) == ["while processing 'index'"]
    with pytest.raises(TypeError) as info:
        section.add_hole("abc")
    assert notes(info.value) == ["while processing 'hole'"]
    assert section.tendon_area == 150.0
    assert section.holes == []


@pytest.mark.parametrize(
    "setup, deducted",
    [
        (lambda s: None, 150.0),
        (lambda s: s.set_duct_dia(0, 60.0), 900.0 * math.pi),
        (lambda s: s.set_duct_dia(0, 0.0), 150.0),
        (lambda s: s.set_all_duct_dia(0.0), 150.0),
        (lambda s: s.set_duct_dia(5, 40.0), 150.0),  # past the last tendon: nothing happens
    ],
)
def test_net_section_deducts_the_duct_or_the_strand(setup, deducted):
    section = k.ConcreteSection(RECT, C30)
    section.add_tendon(150.0, 50.0, 150.0, STRAND)
    assert setup(section) is None
    assert section.gross_properties()[0] - section.net_properties()[0] == pytest.approx(deducted, rel=1e-12)


def test_tendon_array_ducts_only_the_new_tendons():
    section = k.ConcreteSection(RECT, C30)
    section.add_tendon(150.0, 50.0, 150.0, STRAND, duct_dia=0.0)  # no duct
    section.add_tendon_array([(100.0, 50.0), (200.0, 50.0)], 150.0, STRAND, duct_dia=60.0)
    deducted = section.gross_properties()[0] - section.net_properties()[0]
    assert deducted == pytest.approx(150.0 + 2 * 900.0 * math.pi, rel=1e-12)


# --- Properties, frames and effort transforms


def test_gross_properties_of_a_rectangle_listed_either_way():
    for outline in (RECT, RECT[::-1]):
        area, cx, cy, ixx, iyy, ixy = k.ConcreteSection(outline, C30).gross_properties()
        assert (area, cx, cy) == pytest.approx((150000.0, 150.0, 250.0), rel=1e-15)
        assert ixx == pytest.approx(3.125e9, rel=1e-12)
        assert iyy == pytest.approx(1.125e9, rel=1e-12)
        assert ixy == pytest.approx(0.0, abs=1e-3)


def test_homogenised_properties_count_steel_n_times():
    section = k.ConcreteSection(RECT, C30)
    section.add_tendon(100.0, 60.0, 150.0, STRAND)
    assert section.homog_properties(1.0) == pytest.approx(section.gross_properties(), rel=1e-12, abs=1e-3)
    section.add_bar(50.0, 50.0, 200.0, B500)
    assert section.homog_properties(15.0)[0] == pytest.approx(150000.0 + 14 * 150.0 + 15 * 200.0, rel=1e-15)


def test_frames_and_effort_words():
    section = k.ConcreteSection(RECT, C30)
    assert section.brut_frame() == pytest.approx((150.0, 250.0, 0.0))
    assert section.geometric_frame() == pytest.approx((150.0, 250.0, 0.0))
    assert section.effort_to_analysis(100.0, 0.0, 0.0, "BRUT") == pytest.approx((100.0, 15000.0, 25000.0))
    for word in ("SeCtion", "drawing", "geometrique_brut"):
        assert section.effort_to_analysis(100.0, 0.0, 0.0, word) == (100.0, 0.0, 0.0)
    with pytest.raises(k.KorvalError, match=r"^unknown effort frame 'nowhere' \(expected 'brut', 'geometrique', or 'section'\)$"):
        section.effort_to_analysis(1.0, 0.0, 0.0, "NoWhere")
    # An L-shape: the principal angle nearest the x axis.
    angle = k.ConcreteSection([(0, 0), (100, 0), (100, 20), (20, 20), (20, 60), (0, 60)], C30).brut_frame()[2]
    assert -math.pi / 4 < angle <= math.pi / 4


def test_transform_effort():
    n, second, third = k.transform_effort(0.0, 1.0, 0.0, 0.0, 0.0, math.pi / 2)
    assert (n, third) == (0.0, 1.0) and second == pytest.approx(6.123e-17, rel=1e-3)
    assert k.transform_effort(10.0, 0.0, 0.0, 2.0, 3.0, 0.0) == (10.0, 20.0, 30.0)


# --- Symmetry


def test_symmetry_completion_of_a_half_section():
    half = k.ConcreteSection(rectangle(0, 0, 150, 500), C30)
    half.add_bar(0.0, 40.0, 100.0, B500)
    half.add_bar(100.0, 40.0, 100.0, B500)
    whole = half.complete_symmetry(" Z ")
    assert type(whole) is k.ConcreteSection
    assert whole.gross_properties()[:3] == pytest.approx((150000.0, 0.0, 250.0), abs=1e-6)
    assert [bar[:2] for bar in whole.bars] == [(0.0, 40.0), (100.0, 40.0), (-100.0, 40.0)]
    assert half.n_bars == 2 and half.outer == rectangle(0, 0, 150, 500)
    tall = half.complete_symmetry("y")
    xs, ys = zip(*tall.outer)
    assert (min(ys), max(ys)) == (-500.0, 500.0) and (min(xs), max(xs)) == (0.0, 150.0)


def test_symmetry_refusals():
    section = k.ConcreteSection(rectangle(10, 0, 150, 500), C30)
    with pytest.raises(k.KorvalError, match="^unsupported operation: symmetric completion produced 2 exterior rings; "
                                             "a ConcreteSection holds a single outer contour$"):
        section.complete_symmetry("z")
    with pytest.raises(k.KorvalError, match=r'^unsupported operation: unknown SYMETRIE "x" \(expected Y, Z, or YZ\)$'):
        section.complete_symmetry("x")


# --- Resultants


def test_section_forces_report_n_then_m_x_then_m_y():
    section = k.ConcreteSection(rectangle(-150, -250, 150, 250), C30)
    n, m_x, m_y = section.section_forces(-0.001, 0.0, 2e-6)
    assert n < 0 and m_x > 0 and m_y == pytest.approx(0.0, abs=1e-6 * m_x)
    n, m_x, m_y = beam().section_forces(-0.0025, 0.0, 0.0)
    assert (n, m_x, m_y) == pytest.approx((-3.0e6, -7.5e8, -4.5e8), rel=1e-12)


def test_mended_void_inside_a_region_and_region_flush_with_its_container():
    c50, c70 = k.ConcreteMaterial.eurocode(50.0), k.ConcreteMaterial.eurocode(70.0)
    f30, f50, f70 = 20.0, 50.0 / 1.5, 70.0 / 1.5
    voided = k.ConcreteSection(RECT, C30)
    voided.add_region(rectangle(100, 100, 200, 300), c70)
    voided.add_hole(rectangle(120, 150, 180, 250))
    expected = -(f30 * 130000.0 + f70 * 14000.0)
    assert voided.section_forces(-0.0025, 0.0, 0.0)[0] == pytest.approx(expected, rel=1e-12)
    flush = k.ConcreteSection(RECT, C30)
    flush.add_region(rectangle(0, 0, 300, 250), c50)
    flush.add_region(rectangle(200, 100, 300, 250), c70)
    expected = -(f30 * 75000.0 + f50 * 60000.0 + f70 * 15000.0)
    assert flush.section_forces(-0.0025, 0.0, 0.0)[0] == pytest.approx(expected, rel=1e-12)


def specific_c30():
    """The parabola-rectangle of C30 written as a user curve: sigma = 20000 e + 5e6 e^2 on [-0.002, 0]."""
    curve = k.PiecewiseCubic([-0.0035, -0.002, 0.0, 0.001],
                             [(-20.0, 0.0, 0.0, 0.0), (0.0, 20000.0, 5e6, 0.0), (0.0, 0.0, 0.0, 0.0)],
                             -0.0035, 0.001)
    return k.ConcreteMaterial.specifique(curve)


@pytest.mark.parametrize("plane", [(-0.0025, 0.0, 0.0), (-0.001, 0.0, 3e-6), (0.001, 2e-6, -1.5e-5)])
def test_specific_copy_of_the_parabola_gives_the_same_resultants(plane):
    expected = beam().section_forces(*plane)
    got = beam(specific_c30()).section_forces(*plane)
    assert got == pytest.approx(expected, rel=1e-10)


# --- Ultimate bending


def stress_block_capacity(fill, depth):
    force = 3 * BAR_AREA * 500.0 / 1.15
    x = force / (fill * 300.0 * 20.0)
    return force * (450.0 - depth * x)


@pytest.mark.parametrize(
    "law, fill, depth, figure",
    [("parabola", 17 / 21, 99 / 238, 1.700177e8), ("block", 0.8, 0.4, 1.704050e8)],
)
def test_ultimate_bending_closed_forms(law, fill, depth, figure):
    result = beam(k.ConcreteMaterial.eurocode(30.0, law=law)).ultimate_bending(0.0, 0.0)
    expected = stress_block_capacity(fill, depth)
    assert result.m_rd == pytest.approx(expected, rel=REL)
    assert expected == pytest.approx(figure, rel=1e-6)
    assert result.pivot == "B"
    assert result.n == pytest.approx(0.0, abs=1e-3)


def test_ultimate_bending_of_the_specific_copy_matches_law_0():
    assert beam(specific_c30()).ultimate_bending().m_rd == pytest.approx(beam().ultimate_bending().m_rd, rel=1e-10)


def test_ultimate_bending_at_a_quarter_turn():
    lying = k.ConcreteSection(rectangle(0, 0, 500, 300), C30)
    lying.add_bar_array([(450.0, 50.0), (450.0, 150.0), (450.0, 250.0)], BAR_AREA, B500)
    result = lying.ultimate_bending(theta=math.pi / 2)
    assert result.m_rd == pytest.approx(stress_block_capacity(17 / 21, 99 / 238), rel=REL)
    assert result.m_y > 0 and abs(result.m_x) < 1e-6 * result.m_y


def test_pivot_a_holds_the_governing_bar_at_its_usable_strain():
    result = beam(steel=B500.with_eps_ud(0.01)).ultimate_bending()
    assert result.pivot == "A"
    # The bar at y = 50 is 450 below the top and sits at 0.01: the top is not crushed.
    assert result.k_u == pytest.approx(result.d_n / 450.0, rel=1e-12)
    assert -0.0035 < -0.01 * result.d_n / (450.0 - result.d_n) < 0.0


def test_pivot_c_and_the_capacity_limit():
    section = beam()
    result = section.ultimate_bending(0.0, -2.9e6)
    assert result.pivot == "C" and result.d_n >= 500.0
    with pytest.raises(k.KorvalError, match="^singular warping system: ultimate bending: axial force outside the section capacity$"):
        section.ultimate_bending(0.0, -4.0e6)


def test_tendons_without_a_prestress_state_change_only_the_depths():
    plain = beam().ultimate_bending()
    section = beam()
    section.add_tendon(150.0, 20.0, 150.0, STRAND)
    with_tendon = section.ultimate_bending(reconciliation=k.Reconciliation.weighted_law())
    assert with_tendon.pivot == plain.pivot
    assert with_tendon.m_rd == pytest.approx(plain.m_rd, rel=1e-9)
    assert with_tendon.k_u == pytest.approx(plain.d_n / 480.0, rel=1e-9)
    with pytest.raises(TypeError) as info:
        section.ultimate_bending(reconciliation=1.0)
    assert notes(info.value) == ["while processing 'reconciliation'"]


@pytest.mark.parametrize("area, pivot", [(600.0, "B"), (60.0, "A")])
def test_prestressed_ultimate_bending(area, pivot):
    """A bonded tendon at y = 50 tensioned to 1000 MPa: on the plateau (f_pd) under pivot B,
    past its usable strain 0.02 (prestrain included) when it is small enough."""
    section = k.ConcreteSection(RECT, C30)
    section.add_tendon(150.0, 50.0, area, STRAND)
    state = k.PrestressState.uniform(1, 1000.0, 1.0)
    result = section.ultimate_bending(prestress=state)
    assert result.pivot == pivot
    if pivot == "B":
        force = area * 1640.0 / 1.15
        x = force / (17 / 21 * 300.0 * 20.0)
        assert result.m_rd == pytest.approx(force * (450.0 - 99 / 238 * x), rel=REL)
    else:
        # The tendon sits at its limit, so the top fibre is not yet crushed.
        at_tendon = 0.02 - 1000.0 / 195000.0
        assert -0.0035 < -at_tendon * result.d_n / (450.0 - result.d_n) < 0.0
    iso = section.prestress_isostatic_action(state)
    assert iso == pytest.approx((area * 1000.0, area * 1000.0 * 50.0, area * 1000.0 * 150.0), rel=1e-12)


def top_strain_at_tendon_limit(force, e_s, width, d, f_ck):
    """The top fibre's strain (a magnitude) of the plane through the strand at the plane strain
    e_s that carries the strand's `force` in the concrete: with x = d eps_t / (eps_t + e_s) the
    block's force is width f_cd x fill(eps_t). Past the parabola's peak, fill = 1 - eps_c2 /
    (3 eps_t) makes it linear in eps_t: with K = force / (width d f_cd),
    eps_t = (eps_c2 / 3 + K e_s) / (1 - K). Below it, with u = eps_t / eps_c2 and
    fill = u - u^2 / 3, it is the cubic -(eps_c2 / 3) u^3 + eps_c2 u^2 - K eps_c2 u - K e_s = 0,
    whose one root in (0, 1] is the plane (the cubic falls from -K e_s, then rises)."""
    ratio = force / (width * d * f_cd(f_ck))
    past_peak = (EPS_C2 / 3.0 + ratio * e_s) / (1.0 - ratio)
    if past_peak > EPS_C2:
        return past_peak
    roots = np.roots([-EPS_C2 / 3.0, EPS_C2, -ratio * EPS_C2, -ratio * e_s])
    (u,) = [r.real for r in roots if abs(r.imag) < 1e-12 and 0.0 < r.real <= 1.0]
    return u * EPS_C2


@pytest.mark.parametrize("area", [60.0, 250.0])  # the top fibre below the parabola's peak, and past it
def test_prestressed_pivot_a_at_the_strand_s_usable_strain_by_hand(area):
    """A bonded strand at d = 450 in the 300 x 500 rectangle of C30, tensioned to 1000 MPa: its
    prestrain 1000 / 195000 and the plane strain e_s = 0.02 - 1000 / 195000 make its strain the
    usable 0.02 before the top crushes. It then carries f_pd = 1640 / 1.15 (past the plateau
    strain f_pd / E_p), which the concrete block balances; M_Rd is that force times the lever
    arm d - depth x, and d_n = x."""
    section = k.ConcreteSection(RECT, C30)
    section.add_tendon(150.0, 50.0, area, STRAND)
    result = section.ultimate_bending(prestress=k.PrestressState.uniform(1, 1000.0, 1.0))

    eps_p0 = 1000.0 / E_P_STRAND  # 1000 MPa lies below the plateau: the linear branch
    e_s = EPS_UD_P - eps_p0
    f_pd = 1640.0 / GAMMA_P
    assert EPS_UD_P > f_pd / E_P_STRAND  # the strand is on its plateau at its usable strain
    force = area * f_pd
    # Pivot B would pass the strand's limit: under the crushed top (x from the full block),
    # the strand would stretch beyond e_s.
    fill_cu, _ = block(EPS_CU2)
    x_b = force / (fill_cu * 300.0 * f_cd(30.0))
    assert EPS_CU2 * (450.0 - x_b) / x_b > e_s

    eps_top = top_strain_at_tendon_limit(force, e_s, 300.0, 450.0, 30.0)
    assert eps_top < EPS_CU2 and (eps_top < EPS_C2) == (area == 60.0)
    x = 450.0 * eps_top / (eps_top + e_s)
    fill, depth = block(eps_top)
    assert fill * 300.0 * f_cd(30.0) * x == pytest.approx(force, rel=1e-12)
    m_rd = force * (450.0 - depth * x)

    assert result.pivot == "A"
    assert result.d_n == pytest.approx(x, rel=REL)
    assert result.k_u == pytest.approx(x / 450.0, rel=REL)
    assert result.m_rd == pytest.approx(m_rd, rel=REL)
    assert result.m_x == pytest.approx(-m_rd, rel=REL) and result.n == pytest.approx(0.0, abs=1e-6 * force)
    assert (x, m_rd / 1e6) == pytest.approx({60.0: (31.404, 37.558), 250.0: (76.178, 149.421)}[area], abs=1e-3)


def test_m_rd_is_computed_without_overflow(ext):
    assert ext.ultimate_result_of(3.0, 4.0).m_rd == 5.0
    assert ext.ultimate_result_of(1e200, 1e200).m_rd == pytest.approx(math.sqrt(2) * 1e200, rel=1e-15)


def test_a_prestress_state_held_exclusively_is_refused(ext):
    section = beam()
    state = k.PrestressState(0)
    thread = threading.Thread(target=lambda: ext.hold_state_exclusively(state, 0.6))
    thread.start()
    time.sleep(0.2)
    try:
        with pytest.raises(RuntimeError) as info:
            section.ultimate_bending(prestress=state)
        assert str(info.value) == "Already mutably borrowed"
        assert notes(info.value) == ["while processing 'prestress'"]
    finally:
        thread.join()
    assert section.ultimate_bending(prestress=state).pivot == "B"


@pytest.mark.parametrize(
    "member, first_line",
    [
        (k.ConcreteSection.add_hole, "Add a concrete void."),
        (k.ConcreteSection.add_tendon, "Add a single prestressing tendon"),
        (k.ConcreteSection.set_normal, "Reset the section type to the default, `\"normal\"`."),
        (k.ConcreteSection.rebar_area, "The nominal area `pi d^2 / 4` of one round bar of diameter `dia`."),
        (k.ConcreteSection.gross_properties,
         "Gross geometric properties `(area, cx, cy, i_xx, i_yy, i_xy)` about the centroid."),
        (k.ConcreteSection.n_bars, "The number of reinforcing bars."),
        (k.UltimateResult.m_rd, "Resultant moment capacity magnitude."),
        (k.PrestressState.tension, "Effective tension of tendon `i` (MPa)."),
        (k.PrestressState.xi_1, "The section-wide surtension weight `xi_1` (1.0 if unset)."),
        (k.PrestressDecomposition.total, "The supplied total prestress action `(n, m_x, m_y)`."),
    ],
)
def test_docstring_first_lines(member, first_line):
    assert member.__doc__.splitlines()[0] == first_line


def moved(dx, dy):
    section = k.ConcreteSection([(x + dx, y + dy) for x, y in RECT], C30)
    section.add_bar_array([(x + dx, y + dy) for x in (50.0, 150.0, 250.0) for y in (50.0, 450.0)], BAR_AREA, B500)
    return section


@settings(max_examples=40, deadline=None)
@given(theta=st.floats(-math.pi, math.pi), dx=st.floats(-1e7, 1e7), dy=st.floats(-1e7, 1e7))
def test_ultimate_bending_does_not_depend_on_where_the_section_lies(theta, dx, dy):
    here, there = moved(0.0, 0.0).ultimate_bending(theta), moved(dx, dy).ultimate_bending(theta)
    assert there.pivot == here.pivot
    assert there.d_n == pytest.approx(here.d_n, rel=1e-8)
    assert there.k_u == pytest.approx(here.k_u, rel=1e-8)
