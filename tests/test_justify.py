"""Justification of a ConcreteSection under an action deck (`justify`) and under a total
prestress action (`justify_total_prestress`).

The reference beam: 300 x 600, C30/37, 4 phi 20 at d = 550, f_yd = 434.78; the parabola-rectangle
block gives alpha = 0.80952, beta = 0.41597, so at n = 0: x = A_s f_yd / (alpha b f_cd) = 112.49 mm
and M_Rd = A_s f_yd (d - beta x) = 274.94 kNm (derived below from the material laws)."""

import math
import re
import threading
import time

import pytest

import korval._korval as k
from stress_blocks import E_S, GAMMA_S, block, yielded_steel_capacity

C30 = k.ConcreteMaterial.eurocode(30)
B500 = k.SteelMaterial.eurocode(500)
STRAND = k.StrandMaterial.eurocode(1640.0, 1860.0)
B, H = 300.0, 600.0
RATIO_TOL = 1e-4


def reference_capacity():
    """M_Rd of the reference beam by hand: four phi 20 at f_yd = 500 / 1.15 = 434.78 MPa, d = 550,
    the top fibre at eps_cu2 over the parabola-rectangle block of f_cd = 30 / 1.5 = 20 MPa."""
    force = 4 * math.pi * 20.0**2 / 4 * 500.0 / GAMMA_S
    m_rd, x, eps_s = yielded_steel_capacity(B, 550.0, force, 30.0)
    assert eps_s > 500.0 / GAMMA_S / E_S  # the bars have yielded
    assert block(0.0035) == pytest.approx((0.80952, 0.41597), abs=5e-6)
    assert (x, m_rd) == pytest.approx((112.49, 274.94e6), rel=5e-5)
    return m_rd


M_RD = reference_capacity()


def beam(steel=B500, steels=None):
    """300 x 600 with 4 phi 20 at 50 mm above the bottom; `steels` gives each bar its own steel."""
    section = k.ConcreteSection([(0, 0), (B, 0), (B, H), (0, H)], C30)
    for i in range(4):
        section.add_bar_dia(50.0 + i * 200.0 / 3, 50.0, 20.0, steels[i] if steels else steel)
    return section


def prestressed_beam():
    section = beam()
    section.add_tendon(100.0, 120.0, 300.0, STRAND)
    section.add_tendon(200.0, 120.0, 300.0, STRAND)
    return section


def state(tension=1000.0, rho=1.0):
    return k.PrestressState.uniform(2, tension, rho)


def deck(*actions, frame="section", section=None):
    """Pre-weighted efforts given as (nature, limit_state, n, m_x, m_y), situation "service"."""
    d = k.Sollicitation("deck", section=section, frame=frame)
    for nature, limit_state, n, m_x, m_y in actions:
        d.add_action(nature, n, m_x, m_y, limit_state=limit_state, pre_weighted=True)
    return d


def one(section, *action, **options):
    result = section.justify(deck(action), **options)
    assert len(result.verdicts) == 1
    return result.verdicts[0]


def fields(verdict):
    return (verdict.label, verdict.situation, verdict.limit_state, verdict.target, verdict.ratio, verdict.delta_m,
            verdict.equilibrium, verdict.exceeded, verdict.justified)


# --- The reference beam by hand


def test_ultimate_verdicts_of_the_reference_beam():
    result = beam().justify(deck(("G", "elu", 0.0, -2e8, 0.0)))
    v = result.verdicts[0]
    # The 24 angles put a vertex on the m_x axis: the ray meets the diagram at M_Rd.
    assert v.ratio == pytest.approx(2e8 / M_RD, rel=RATIO_TOL) == pytest.approx(0.72744, abs=1e-5)
    assert v.delta_m == pytest.approx(-74.94e6, rel=RATIO_TOL)
    assert (v.label, v.situation, v.limit_state, v.target) == ("G", "service", "elu_durable", (0.0, 0.0, -2e8))
    assert (v.equilibrium, v.exceeded, v.justified) == (True, [], True)
    assert (result.section, result.max_ratio, result.justified) == (None, v.ratio, True)

    over = beam().justify(deck(("G", "elu", 0.0, -3e8, 0.0)))
    assert over.verdicts[0].ratio == pytest.approx(1.09117, abs=1e-5)
    assert over.verdicts[0].delta_m == pytest.approx(3e8 - M_RD, rel=1e-3)
    assert (over.verdicts[0].justified, over.justified) == (False, False)


def test_service_verdict_of_the_reference_beam():
    """sigma_c = 13.84 of 18, sigma_s = 237.77 of 400, w_k = 0.23288 of w_max 0.3 (no exposure class)."""
    v = one(beam(), "G", "els_char", 0.0, -1.5e8, 0.0, crack=True)
    assert v.ratio == pytest.approx(0.23288 / 0.3, rel=RATIO_TOL) == pytest.approx(0.77627, abs=1e-5)
    assert (v.limit_state, v.justified, v.equilibrium, v.exceeded) == ("els_caracteristique", True, True, [])
    assert v.delta_m == pytest.approx(1.5e8 * (1 - 1 / v.ratio), rel=1e-12)

    xc1 = one(beam(B500.with_exposition_xf("XC1")), "G", "els_char", 0.0, -1.5e8, 0.0, crack=True)
    # w_k / 0.4 = 0.58220 now falls below the concrete's 13.84 / 18.
    assert xc1.ratio == pytest.approx(0.76881, abs=1e-5) and 0.23288 / 0.4 == pytest.approx(0.58220, abs=1e-5)


# --- Edge cases of the verdicts


def test_empty_and_skipped_decks():
    result = beam().justify(deck(section="P1"))
    assert (result.verdicts, result.max_ratio, result.justified, result.section) == ([], 0.0, True, "P1")
    # An accidental situation under the durable ultimate state forms no combination.
    skipped = k.Sollicitation("deck", section="P1")
    skipped.add_action("G", 0.0, -1e8, situation="accidentelle", limit_state="elu")
    result = beam().justify(skipped)
    assert (result.verdicts, result.max_ratio, result.justified) == ([], 0.0, True)


def test_axial_force_outside_the_capacity():
    result = beam().justify(deck(("G", "elu", -1e8, 0.0, 0.0), ("G", "els_char", 0.0, -1e8, 0.0)))
    v = result.verdicts[0]
    assert (v.ratio, v.delta_m, v.justified) == (math.inf, math.inf, False)
    assert (result.max_ratio, result.justified) == (math.inf, False)


def test_zero_moment_margin_is_the_capacity_along_m_x():
    section = beam()
    v = one(section, "G", "elu", 0.0, 0.0, 0.0)
    diagram = section.biaxial(0.0, n_points=24)
    assert v.ratio == 0.0
    assert v.delta_m == diagram.delta_m(0.0, 0.0) < 0.0
    # A service combination with every stress 0 has ratio 0 and margin -|M|.
    service = one(section, "G", "els_char", 0.0, 0.0, 0.0)
    assert (service.ratio, service.delta_m, service.justified) == (0.0, -0.0, True)


@pytest.mark.parametrize("factor, justified", [(1.0000009, True), (1.0000011, False)])
def test_ratio_bound(factor, justified):
    """The unbounded mode leaves the ratio alone to decide."""
    section = beam()
    capacity = 1e8 / section.biaxial(0.0, n_points=24).utilization(-1e8, 0.0)
    v = one(section, "G", "elu", 0.0, -factor * capacity, 0.0, deformation="non_bornees")
    assert v.ratio == pytest.approx(factor, rel=1e-12)
    assert v.justified is justified


def test_exceeded_bar_strain_by_index():
    """The third bar's steel allows 0.001, less than its strain under 140 kNm (about 0.0011)."""
    section = beam(steels=[B500, B500, B500.with_eps_ud(0.001), B500])
    assert one(section, "G", "elu", 0.0, -1.2e8, 0.0).exceeded == []
    v = one(section, "G", "elu", 0.0, -1.4e8, 0.0)
    assert (v.equilibrium, v.exceeded, v.justified) == (True, ["bar 2 (eps_ud)"], False)


PIVOT_C = "pivot-C (centroid strain past eps_c2)"


def tee():
    """A 1000-wide flange on a 300 x 600 web, 750 high, two phi 20 at the bottom: the gross centroid
    (y = 470.45) lies 0.37 h below the top, above the pivot-C point at 3/7 h."""
    section = k.ConcreteSection([(350, 0), (650, 0), (650, 600), (1000, 600), (1000, 750), (0, 750), (0, 600),
                                 (350, 600)], C30)
    section.add_bar_array_dia([(400.0, 50.0), (600.0, 50.0)], 20.0, B500)
    return section


def flange_squash_load(section):
    """The resultant of a plane at -0.0028 on top and -0.00205 at the centroid: the centroid passes
    -eps_c2 while the pivot-C point stays at -0.00194, so the load lies within the diagram."""
    y_g = section.gross_properties()[2]
    chi = (-0.0028 + 0.00205) / (750.0 - y_g)
    return section.section_forces(-0.00205 - chi * y_g, 0.0, chi)


@pytest.mark.parametrize("options, exceeded, justified", [
    ({}, [PIVOT_C], False),
    ({"deformation": "non_bornees"}, [PIVOT_C], True),  # the texts still show
    ({"pivot_c": False}, [], True),
])
def test_pivot_c_and_the_unbounded_mode(options, exceeded, justified):
    section = tee()
    v = one(section, "G", "elu", *flange_squash_load(section), **options)
    assert 0.98 < v.ratio <= 1.0 and v.equilibrium
    assert (v.exceeded, v.justified) == (exceeded, justified)


def test_verdicts_do_not_depend_on_where_the_drawing_puts_its_origin():
    """Moments are measured about the gross centroid, so the same beam drawn 1 m away from (0, 0)
    under the same loads about its centroid gets the same ratios, also with an axial force."""
    far = k.ConcreteSection([(1000, 1000), (1300, 1000), (1300, 1600), (1000, 1600)], C30)
    far.add_bar_array_dia([(1050.0 + i * 200.0 / 3, 1050.0) for i in range(4)], 20.0, B500)
    loads = [("G", "elu", n, m, 0.0) for n, m in ((0.0, -1.5e8), (-5e5, -1.5e8), (-2e6, -5e7), (3e5, -1e8))]
    for fixer in ("n", "mx"):
        near = beam().justify(deck(*loads, frame="brut"), fixer=fixer)
        moved = far.justify(deck(*loads, frame="brut"), fixer=fixer)
        for a, b in zip(near.verdicts, moved.verdicts):
            assert b.ratio == pytest.approx(a.ratio, rel=1e-6)
            assert b.delta_m == pytest.approx(a.delta_m, rel=1e-6, abs=1.0)
            assert a.justified == b.justified
        # 500 kN of compression with 150 kNm is well within the beam's capacity wherever it is drawn.
        assert moved.verdicts[1].ratio < 0.6 and moved.verdicts[1].justified


def test_failed_equilibrium_is_a_verdict():
    """Past the capacity the plane is not found: reported, never raised; the unbounded mode
    still fails it by its ratio."""
    for mode in ("bornees", "non_bornees"):
        v = one(beam(), "G", "elu", 0.0, -3e8, 0.0, deformation=mode)
        assert (v.equilibrium, v.exceeded, v.justified) == (False, [], False)


@pytest.mark.parametrize("fixer, m_x, m_y, expected", [
    ("mx", -1e9, 0.0, math.inf),  # the line m_x = -1e9 misses the diagram
    ("my", 0.0, 1e9, math.inf),
    ("n", 0.0, 0.0, 0.0),
])
def test_held_component(fixer, m_x, m_y, expected):
    v = one(beam(), "G", "elu", 0.0, m_x, m_y, fixer=fixer)
    assert v.ratio == expected


def test_held_component_agrees_with_the_diagram():
    section = beam()
    diagram = section.biaxial(0.0, n_points=24)
    for fixer, held in (("mx", "mx"), ("m_y", "my")):
        v = one(section, "G", "elu", 0.0, -1e8, 2e7, fixer=fixer)
        assert v.ratio == diagram.utilization_fixed(-1e8, 2e7, held)
        assert v.delta_m == diagram.delta_m_fixed(-1e8, 2e7, held)


def tendons_on_concrete(section, st):
    """The action of the tendons tensioned to `st` on the concrete, about the origin: minus their
    isostatic action (their tension, tension positive)."""
    return tuple(-c for c in section.prestress_isostatic_action(st))


def test_prestress_leaves_service_verdicts_unchanged():
    """The service verdicts take prestress from the deck's P effort alone."""
    section = prestressed_beam()
    d = deck(("G", "els_char", 0.0, -1e8, 0.0), ("P", "els_char", *tendons_on_concrete(section, state())),
             ("G", "elu", 0.0, -1.5e8, 0.0))
    plain = section.justify(d)
    prestressed = section.justify(d, prestress=state())
    assert fields(prestressed.verdicts[0]) == fields(plain.verdicts[0])
    assert prestressed.verdicts[1].ratio != plain.verdicts[1].ratio
    weighted = section.justify(d, prestress=state(), reconciliation=k.Reconciliation.weighted_law(0.3))
    assert [fields(v) for v in weighted.verdicts] == [fields(v) for v in prestressed.verdicts]


def crack_ratio(section, limit_state, w_lim):
    kind = {"els_char": "characteristic", "els_freq": "frequent", "els_qp": "quasi_permanent"}[limit_state]
    sls = section.sls_stress(0.0, -1.5e8, 0.0, kind)
    w_k = section.crack_width_section(0.0, -1.5e8, 0.0).w_k
    return max(sls.sigma_c / sls.sigma_c_limit, sls.sigma_s / sls.sigma_s_limit, w_k / w_lim)


@pytest.mark.parametrize("steel, limit_state, w_lim", [
    (B500, "els_char", 0.3),
    (B500.with_exposition_xf("XC1"), "els_freq", 0.4),
    (B500.with_exposition_xf("X0"), "els_char", 0.4),
    (B500.with_exposition_xf("XD1"), "els_char", 0.3),
    (B500.with_fissure_max(quasi_permanent=0.2), "els_qp", 0.2),
    (B500.with_fissure_max(quasi_permanent=0.2), "els_char", 0.3),
    (B500.with_fissure_max(quasi_permanent=0.2).with_exposition_xf("XC1"), "els_freq", 0.4),
    (B500.with_fissure_max(frequent=0.25).with_exposition_xf("XC1"), "els_char", 0.25),
])
def test_crack_width_limit_by_leg_and_by_exposure(steel, limit_state, w_lim):
    section = beam(steel)
    v = one(section, "G", limit_state, 0.0, -1.5e8, 0.0, crack=True)
    assert v.ratio == pytest.approx(crack_ratio(section, limit_state, w_lim), rel=1e-12)


def test_crack_test_of_a_tie():
    """The justification's crack test takes the section method's width in tension too."""
    tie = k.ConcreteSection([(-150, -200), (150, -200), (150, 200), (-150, 200)], C30)
    tie.add_bar_array_dia([(-100, -150), (0, -150), (100, -150), (-100, 150), (0, 150), (100, 150)], 16.0, B500)
    v = one(tie, "G", "els_qp", 3e5, 0.0, 0.0, crack=True)
    w_k = tie.crack_width_section(3e5, 0.0, 0.0).w_k
    assert w_k == pytest.approx(0.4079, abs=5e-5)
    assert v.ratio == pytest.approx(w_k / 0.3, rel=1e-12)
    assert v.justified is False


@pytest.mark.parametrize("section, limit_state", [
    (prestressed_beam(), "els_char"),  # a section with tendons
    (beam(B500.with_fissure_max(frequent=0.01)), "els_char_non_fissure"),
])
def test_crack_width_left_out(section, limit_state):
    with_crack = one(section, "G", limit_state, 0.0, -1e8, 0.0, crack=True)
    without = one(section, "G", limit_state, 0.0, -1e8, 0.0)
    assert fields(with_crack) == fields(without)


def test_a_crack_beyond_its_limit_fails_the_verdict():
    v = one(beam(B500.with_fissure_max(frequent=0.1)), "G", "els_char", 0.0, -1.5e8, 0.0, crack=True)
    assert v.ratio == pytest.approx(0.23288 / 0.1, rel=RATIO_TOL)
    assert (v.justified, v.equilibrium) == (False, True)


def l_section():
    section = k.ConcreteSection([(0, 0), (600, 0), (600, 200), (200, 200), (200, 800), (0, 800)], C30)
    section.add_bar_array_dia([(50.0, 50.0), (550.0, 50.0), (50.0, 750.0), (150.0, 750.0)], 20.0, B500)
    return section


def test_targets_in_the_deck_frame():
    square = beam()
    assert one(square, "G", "elu", 1.0, 2.0, 3.0).target == (1.0, 3.0, 2.0)
    section = l_section()
    x0, y0, theta = section.brut_frame()
    assert theta != 0.0
    n, m_x, m_y = 1e5, 2e7, 3e7
    target = section.justify(deck(("G", "elu", n, m_x, m_y), frame="brut")).verdicts[0].target
    c, s = math.cos(theta), math.sin(theta)
    assert target == pytest.approx((n, c * m_y - s * m_x + n * x0, c * m_x + s * m_y + n * y0), rel=1e-14)


def test_n_points_zero_asks_for_eight_angles():
    d = deck(("G", "elu", 0.0, -1.5e8, 5e7))
    zero, eight = beam().justify(d, n_points=0), beam().justify(d, n_points=8)
    assert fields(zero.verdicts[0]) == fields(eight.verdicts[0])
    assert zero.verdicts[0].ratio != beam().justify(d).verdicts[0].ratio


def test_verdict_objects():
    result = beam().justify(deck(("G", "elu", 0.0, -1e8, 0.0), section="P1"))
    assert result.verdicts is not result.verdicts and result.verdicts[0] is not result.verdicts[0]
    assert fields(result.verdicts[0]) == fields(result.verdicts[0])
    assert [name for name in dir(k.EffortVerdict) if not name.startswith("_")] == sorted(
        ["label", "situation", "limit_state", "target", "ratio", "delta_m", "equilibrium", "exceeded", "justified"])
    with pytest.raises(TypeError):
        k.EffortVerdict()
    with pytest.raises(AttributeError):
        result.justified = False


# --- Ratios measured from inside the diagram


def bottom_steel_beam():
    """300 x 500 with three phi 20 at the bottom only: under axial tension the bars cannot carry
    the force at the gross centroid, whose zero-moment point then lies outside the diagram."""
    section = k.ConcreteSection([(0, 0), (300, 0), (300, 500), (0, 500)], C30)
    section.add_bar_array_dia([(50, 50), (150, 50), (250, 50)], 20.0, B500)
    return section


def elu_deck(n, moments, frame="brut"):
    d = k.Sollicitation("t", frame=frame)
    for m_x, m_y in moments:
        d.add_action("G", n=n, m_x=m_x, m_y=m_y, limit_state="elu", pre_weighted=True)
    return d


def assert_verdicts_agree_with_the_diagram(verdicts, diagram):
    """A target inside by the diagram's own test has a ratio below 1, one outside a ratio above 1
    and is never justified."""
    for v in verdicts:
        inside = diagram.point_in_diagram(v.target[2], v.target[1])
        assert (v.ratio < 1.0) if inside else (v.ratio > 1.0), (v.target, v.ratio, inside)
        assert inside or not v.justified, v.target
        if math.isfinite(v.ratio):
            assert (v.delta_m < 0.0) == (v.ratio < 1.0), (v.target, v.ratio, v.delta_m)


# Nine moments m_x about the gross centroid (brut frame), N mm, from sagging to hogging.
MOMENTS_X = [(m * 1e6, 0.0) for m in (-150, -120, -90, -60, -30, -5, 0, 30, 60)]


@pytest.mark.parametrize("n", [-2e6, -1e6, -3e5, 0.0, 5e4, 1e5, 1.5e5])
def test_ultimate_ratios_agree_with_the_diagram(n):
    """From -2000 kN to +150 kN: the nine moments, and targets at 0.6 and 1.3 times eight
    vertices of the diagram about its vertex mean, under every held component and both modes."""
    section = bottom_steel_beam()
    diagram = section.biaxial(n, n_points=24)
    x_g, y_g = section.gross_properties()[1:3]
    mean_x, mean_y = sum(diagram.m_x) / len(diagram.m_x), sum(diagram.m_y) / len(diagram.m_y)
    around = [(mean_x + f * (x - mean_x) - n * y_g, mean_y + f * (y - mean_y) - n * x_g)
              for x, y in list(zip(diagram.m_x, diagram.m_y))[::3] for f in (0.6, 1.3)]
    d = elu_deck(n, MOMENTS_X + around)
    seen = set()
    for fixer in ("n", "mx", "my"):
        for mode in ("bornees", "non_bornees"):
            verdicts = section.justify(d, deformation=mode, fixer=fixer).verdicts
            assert_verdicts_agree_with_the_diagram(verdicts, diagram)
            seen |= {v.justified for v in verdicts}
    assert seen == {True, False}
    # Under tension the measure starts elsewhere than at the gross centroid's zero-moment point.
    assert diagram.point_in_diagram(n * y_g, n * x_g) is (n <= 0.0)


@pytest.mark.parametrize("n, m_x, inside", [
    (1e5, -5e6, False),  # formerly justified with ratio 0.359
    (1e5, -60e6, True),  # formerly not justified with ratio 4.306
    (5e4, 0.0, False),  # formerly ratio 0: the ray started at the target itself
    (5e4, -150e6, True),  # formerly ratio 39.75, inside a sagging capacity of 160.8 kNm
])
def test_tension_on_bottom_steel(n, m_x, inside):
    section = bottom_steel_beam()
    v = section.justify(elu_deck(n, [(m_x, 0.0)]), deformation="non_bornees").verdicts[0]
    assert section.biaxial(n, 24).point_in_diagram(v.target[2], v.target[1]) is inside
    assert (v.ratio < 1.0, v.delta_m < 0.0, v.justified) == (inside, inside, inside)


def test_total_prestress_measures_the_same_way():
    """The bottom-steel beam with a strand near its bottom face under axial tension: the verdicts of
    `justify_total_prestress` agree with the diagram built with the strand as its combinations see
    it (xi_1 = 0: the hyperstatic effort has no overstress participation)."""
    section = bottom_steel_beam()
    section.add_tendon(150.0, 100.0, 300.0, STRAND)
    st = k.PrestressState.uniform(1, 1000.0, 1.0)
    iso = section.prestress_isostatic_action(st)
    n = 3e5
    result, _ = section.justify_total_prestress(elu_deck(n, MOMENTS_X), st, (iso[0], iso[1] - 2e7, iso[2]))
    as_seen = k.PrestressState.uniform(1, 1000.0, 0.0)  # no overstress: rho 0 weighs as xi_1 0
    diagram = section.biaxial(n, n_points=24, prestress=as_seen)
    x_g, y_g = section.gross_properties()[1:3]
    assert not diagram.point_in_diagram(n * y_g, n * x_g)
    assert_verdicts_agree_with_the_diagram(result.verdicts, diagram)
    assert {v.justified for v in result.verdicts} == {True, False}


# --- Arguments and errors


@pytest.mark.parametrize("options, message", [
    ({"deformation": "loose", "fixer": "z"}, "unknown deformation mode 'loose' (expected 'bornees' or 'non_bornees')"),
    ({"fixer": "Z"}, "unknown fixed component 'z' (expected 'n', 'mx', or 'my')"),
])
def test_option_words(options, message):
    with pytest.raises(k.KorvalError, match=re.escape(message)):
        beam().justify(deck(("G", "elu", 0.0, -1e8, 0.0)), **options)


@pytest.mark.parametrize("argument, value", [
    ("sollicitation", None), ("prestress", 3), ("reconciliation", "x"), ("n_points", -1), ("pivot_c", 1.0),
])
def test_argument_conversion_notes_the_parameter(argument, value):
    kwargs = {"sollicitation": deck(("G", "elu", 0.0, -1e8, 0.0)), argument: value}
    with pytest.raises(TypeError if argument != "n_points" else (TypeError, OverflowError, ValueError)) as error:
        beam().justify(**kwargs)
    assert any(argument in note for note in getattr(error.value, "__notes__", []))


def test_words_are_read_after_every_conversion():
    with pytest.raises(TypeError) as error:
        beam().justify(deck(), deformation="loose", crack="yes")
    assert any("crack" in note for note in error.value.__notes__)
    with pytest.raises(k.KorvalError, match="unknown deformation mode 'loose'"):
        prestressed_beam().justify_total_prestress(deck(), state(), (0.0, 0.0, 0.0), deformation="LOOSE", fixer="z")


def test_engine_errors_end_the_call():
    missing_g = k.Sollicitation("d")
    missing_g.add_action("Q", 0.0, -1e8, limit_state="elu")
    with pytest.raises(k.KorvalError, match="at least one permanent"):
        beam().justify(missing_g)


# --- Justification under a total prestress


def total_deck():
    """A service group with the tendons' action at the default state as its P effort, and an
    ultimate group without one."""
    d = k.Sollicitation("deck", frame="section")
    d.add_action("G", 0.0, -1e8, limit_state="els_char")
    d.add_action("P", *tendons_on_concrete(prestressed_beam(), state()), limit_state="els_char",
                 pre_weighted=True)
    d.add_action("G", 0.0, -1.2e8, limit_state="elu")
    return d


def test_total_equal_to_the_isostatic_action_is_a_plain_justification():
    section, st = prestressed_beam(), state()
    iso = section.prestress_isostatic_action(st)
    result, decomposition = section.justify_total_prestress(total_deck(), st, iso)
    assert decomposition.hyperstatic == (0.0, 0.0, 0.0) and decomposition.isostatic == iso
    plain = section.justify(total_deck(), prestress=st)
    assert [fields(v) for v in result.verdicts] == [fields(v) for v in plain.verdicts]
    assert not any("P_hyper" in v.label for v in result.verdicts)


def test_hyperstatic_effort_joins_every_group():
    section, st = prestressed_beam(), state()
    iso = section.prestress_isostatic_action(st)
    total = (iso[0], iso[1] + 3e7, iso[2])
    result, decomposition = section.justify_total_prestress(total_deck(), st, total)
    assert decomposition.hyperstatic == pytest.approx((0.0, 3e7, 0.0), abs=1e-6)
    # One P_hyper per group: each G variant pairs with it once (no doubled combinations). In the
    # service group it joins the deck's own P; in the ultimate one, which has none, it stands.
    assert [v.label for v in result.verdicts] == [
        "G[fav]+P+P_hyper", "G[def]+P+P_hyper", "G[fav]+P_hyper", "G[def]+P_hyper"]
    assert [v.limit_state for v in result.verdicts] == ["els_caracteristique"] * 2 + ["elu_durable"] * 2

    # The same deck with the efforts written by hand: the service P effort is the concrete's whole
    # prestress action, the tendons' own plus the hyperstatic action on the section (minus the
    # decomposition's part); the ultimate P_hyper has rho 0, so the tendons carry the state with
    # xi_1 = 0 there, while the service verdicts see no state.
    h = tuple(-c for c in decomposition.hyperstatic)
    whole = tuple(p + c for p, c in zip(tendons_on_concrete(section, st), h))
    by_hand = k.Sollicitation("deck", frame="section")
    by_hand.add_action("G", 0.0, -1e8, limit_state="els_char")
    by_hand.add_action("P", *whole, limit_state="els_char", pre_weighted=True, label="P+P_hyper")
    by_hand.add_action("G", 0.0, -1.2e8, limit_state="elu")
    by_hand.add_action("P", *h, limit_state="elu", rho=0.0, pre_weighted=True, label="P_hyper")
    same = section.justify(by_hand, prestress=st)
    assert [fields(v) for v in result.verdicts] == [fields(v) for v in same.verdicts]
    without_state = section.justify(by_hand)
    assert [fields(v) for v in result.verdicts[:2]] == [fields(v) for v in without_state.verdicts[:2]]


def own_and_variable_deck():
    """Two P efforts of the service group: the tendons' action at the default factors, and 0.8 of
    it pre-weighted; a variable action; and an ultimate group with the tendons' action as P1."""
    on_concrete = tendons_on_concrete(prestressed_beam(), state())
    d = k.Sollicitation("deck", frame="section")
    d.add_action("G", 0.0, -1e8, limit_state="els_char")
    d.add_action("P", *on_concrete, limit_state="els_char", label="P1")
    d.add_action("P", *(0.8 * c for c in on_concrete), limit_state="els_char", pre_weighted=True, label="P2")
    d.add_action("Q", 0.0, -2e7, limit_state="els_char")
    d.add_action("G", 0.0, -1.2e8, limit_state="elu")
    d.add_action("P", *on_concrete, limit_state="elu", rho=1.0, pre_weighted=True, label="P1")
    return d


def test_hyperstatic_action_joins_each_own_prestress_of_a_service_group():
    """A service group with two P efforts of its own, one weighted by the default factors (0.9 and
    1.1), and a variable action: "P_hyper" joins each P variant once, at that variant's factor (1
    for the pre-weighted P2), before the variable action; the ultimate group's own P and "P_hyper"
    stay apart. Each verdict equals that of a plain justification whose P efforts are the sums
    written by hand."""
    section, st = prestressed_beam(), state()
    iso = section.prestress_isostatic_action(st)
    result, decomposition = section.justify_total_prestress(
        own_and_variable_deck(), st, (iso[0] + 2e5, iso[1] + 3e7, iso[2] - 1e7))
    h = tuple(-c for c in decomposition.hyperstatic)
    assert h == pytest.approx((-2e5, -3e7, 1e7), abs=1e-6)
    service = [f"{g}+{p}+P_hyper{q}" for g in ("G[fav]", "G[def]") for p in ("P1[fav]", "P1[def]", "P2")
               for q in ("", "+Q")]
    ultimate = [f"{g}+{p}" for g in ("G[fav]", "G[def]") for p in ("P1", "P_hyper")]
    assert [v.label for v in result.verdicts] == service + ultimate

    on_concrete = tendons_on_concrete(section, st)
    by_hand = k.Sollicitation("deck", frame="section")
    by_hand.add_action("G", 0.0, -1e8, limit_state="els_char")
    # P2 is 0.8 of the tendons' action, pre-weighted: its factor, and so P_hyper's, is 1.
    for label, factor, hyper_factor in (("P1[fav]", 0.9, 0.9), ("P1[def]", 1.1, 1.1), ("P2", 0.8, 1.0)):
        whole = tuple(factor * p + hyper_factor * c for p, c in zip(on_concrete, h))
        by_hand.add_action("P", *whole, limit_state="els_char", pre_weighted=True, label=label + "+P_hyper")
    by_hand.add_action("Q", 0.0, -2e7, limit_state="els_char")
    by_hand.add_action("G", 0.0, -1.2e8, limit_state="elu")
    by_hand.add_action("P", *on_concrete, limit_state="elu", rho=1.0, pre_weighted=True, label="P1")
    by_hand.add_action("P", *h, limit_state="elu", rho=0.0, pre_weighted=True, label="P_hyper")
    plain = section.justify(by_hand, prestress=st)
    assert [v.label for v in plain.verdicts] == [v.label for v in result.verdicts]
    for verdict, same in zip(result.verdicts, plain.verdicts):
        assert verdict.target == pytest.approx(same.target, rel=1e-12, abs=1e-6)
        assert verdict.ratio == pytest.approx(same.ratio, rel=1e-9)
        assert (verdict.justified, verdict.exceeded) == (same.justified, same.exceeded)


def test_decomposition_does_not_depend_on_deck_or_options():
    section, st = prestressed_beam(), state(900.0)
    iso = section.prestress_isostatic_action(st)
    total = (iso[0] + 1e4, iso[1] + 1e7, iso[2])
    expected = section.decompose_total_prestress(st, total)
    for d, options in ((total_deck(), {}), (deck(), {"n_points": 8, "fixer": "mx"}),
                       (total_deck(), {"reconciliation": k.Reconciliation.weighted_law(0.5), "crack": True})):
        _, decomposition = section.justify_total_prestress(d, st, total, **options)
        assert (decomposition.total, decomposition.isostatic, decomposition.hyperstatic) == (
            expected.total, expected.isostatic, expected.hyperstatic)


def l_section():
    """An L drawn away from the origin, with two tendons: its principal axes turn by 0.4636 rad."""
    section = k.ConcreteSection([(50, 80), (350, 80), (350, 180), (150, 180), (150, 480), (50, 480)], C30)
    for x, y in ((100, 130), (300, 130), (100, 430)):
        section.add_bar_dia(x, y, 20.0, B500)
    section.add_tendon(100, 300, 300, STRAND)
    section.add_tendon(250, 130, 300, STRAND)
    return section


def rectangle_with_tendon():
    section = beam()
    section.add_tendon(150.0, 150.0, 300.0, STRAND)
    return section


@pytest.mark.parametrize("make, tendons, hyperstatic, ratio", [
    (l_section, 2, (0.0, 25e6, 0.0), 1.258),
    (rectangle_with_tendon, 1, (1e5, 25e6, 0.0), None),
])
@pytest.mark.parametrize("frame", ["section", "brut", "geometrique"])
def test_hyperstatic_prestress_stays_about_the_origin(make, tendons, hyperstatic, ratio, frame):
    """The total action is about the origin: its hyperstatic part reaches the verdicts unmoved, as
    its action on the section (-25 kNm), whatever frame the deck's own efforts are given in."""
    section, st = make(), k.PrestressState.uniform(tendons, 1000.0, 1.0)
    iso = section.prestress_isostatic_action(st)
    total = tuple(i + h for i, h in zip(iso, hyperstatic))

    def verdict_in(frame):
        d = k.Sollicitation("deck", frame=frame)
        d.add_action("G", limit_state="els_char", pre_weighted=True, label="G0")
        # The deck's own P effort, which the service verdicts need with a state; empty, so that
        # the verdict of G0+P0+P_hyper reads the hyperstatic part alone.
        d.add_action("P", limit_state="els_char", pre_weighted=True, label="P0")
        result, decomposition = section.justify_total_prestress(d, st, total)
        assert decomposition.hyperstatic == pytest.approx(hyperstatic, abs=1e-6)
        assert [v.label for v in result.verdicts] == ["G0+P0+P_hyper"]
        return result.verdicts[0]

    n, m_x, m_y = (-c for c in hyperstatic)
    verdict, at_origin = verdict_in(frame), verdict_in("section")
    assert at_origin.target == pytest.approx((n, m_y, m_x), abs=1e-6)
    assert verdict.target == pytest.approx(at_origin.target, abs=1e-6 * abs(m_x))
    assert verdict.ratio == pytest.approx(at_origin.ratio, rel=1e-9)
    if ratio is not None:
        assert at_origin.ratio == pytest.approx(ratio, abs=5e-4)
        assert verdict.justified is False


def two_span_hyperstatic_moment(primary, span=20e3, ei=1.0):
    """The hyperstatic moment over the middle support of a girder on two equal spans whose tendon,
    straight at a constant eccentricity, puts the uniform moment `primary` on the concrete. Force
    method, the middle support released: the free girder of 2L under a uniform moment rises at
    midspan by primary (2L)^2 / (8 EI); the support's reaction R takes that back, R (2L)^3 / (48 EI),
    and moments the girder there by R 2L / 4 the other way. EI and L cancel: -1.5 primary."""
    rise = primary * (2 * span) ** 2 / (8 * ei)
    reaction = rise / ((2 * span) ** 3 / (48 * ei))
    moment = -reaction * 2 * span / 4
    assert moment == pytest.approx(-1.5 * primary, rel=1e-12)
    return moment


def support_section(e):
    """The girder over its middle support: 400 x 800 (centroid at y = 400), 4 phi 20 at each face,
    one straight strand of 1000 mm^2 at x = 200, `e` below the centroid (above it when negative)."""
    section = k.ConcreteSection([(0, 0), (400, 0), (400, 800), (0, 800)], C30)
    section.add_bar_array_dia([(x, y) for y in (50.0, 750.0) for x in (50.0, 150.0, 250.0, 350.0)], 20.0, B500)
    section.add_tendon(200.0, 400.0 - e, 1000.0, STRAND)
    return section


@pytest.mark.parametrize("e, total_on_concrete, service_ratio", [
    (200.0, -1e8, 0.370),  # strand below the centroid: sagging over the support, the pressure line 100 above
    (-200.0, 1e8, 0.239),  # strand above it: hogging, the pressure line 100 below
])
def test_hyperstatic_action_of_a_two_span_girder(e, total_on_concrete, service_ratio):
    """The strand pulls with P = 1000 kN, so the concrete takes the primary moment P e about the
    centroid and, over the middle support, the hyperstatic moment M_h = -1.5 P e: in all
    P e - 1.5 P e = -0.5 P e. The total action, given in the sign of the strand's pull, is its
    opposite; "P_hyper" applies M_h to the section. The service verdict reads the concrete's whole
    action, the deck's own P (the primary part) with "P_hyper" joined to it; the ultimate verdict
    reads M_h beside the strand at its prestress."""
    section, st = support_section(e), k.PrestressState.uniform(1, 1000.0, 1.0)
    pull = section.prestress_isostatic_action(st)
    force = 1000.0 * 1000.0
    assert pull == pytest.approx((force, force * (400.0 - e), force * 200.0), rel=1e-12)
    m_h = two_span_hyperstatic_moment(force * e)
    assert force * e + m_h == pytest.approx(total_on_concrete, rel=1e-12)
    # The concrete's total action about the origin, and the total as the analysis gives it.
    on_concrete = (-force, total_on_concrete - force * 400.0, -force * 200.0)
    total = tuple(-c for c in on_concrete)

    d = k.Sollicitation("support", frame="section")
    d.add_action("G", m_x=-5e7, limit_state="els_char", pre_weighted=True)
    d.add_action("P", *(-c for c in pull), limit_state="els_char", pre_weighted=True)
    d.add_action("G", m_x=-3e8, limit_state="elu", pre_weighted=True)
    result, decomposition = section.justify_total_prestress(d, st, total)
    assert decomposition.hyperstatic == pytest.approx((0.0, -m_h, 0.0), abs=1e-6)
    assert [(v.label, v.limit_state) for v in result.verdicts] == [
        ("G+P+P_hyper", "els_caracteristique"), ("G+P_hyper", "elu_durable")]
    service, ultimate = result.verdicts
    n, m_x, m_y = on_concrete
    assert service.target == pytest.approx((n, m_y, -5e7 + m_x), abs=1e-6)
    assert ultimate.target == pytest.approx((0.0, 0.0, -3e8 + m_h), abs=1e-6)
    # The stresses of the whole action. Apart, the primary part and M_h read 0.370 and 0.995
    # (sagging), 0.562 and 0.711 (hogging): neither is what the concrete takes.
    sls = section.sls_stress(n, -5e7 + m_x, m_y)
    assert service.ratio == pytest.approx(sls.sigma_c / sls.sigma_c_limit, rel=1e-12)
    assert service.ratio == pytest.approx(service_ratio, abs=5e-4) and service.justified

    # The same actions written by hand as P efforts of a plain justification: the service P is the
    # concrete's whole action, and "P_hyper" is at rho 0 in the ultimate group (the strand at its
    # prestress).
    on_section = tuple(-c for c in decomposition.hyperstatic)
    by_hand = k.Sollicitation("support", frame="section")
    by_hand.add_action("G", m_x=-5e7, limit_state="els_char", pre_weighted=True)
    by_hand.add_action("P", *on_concrete, limit_state="els_char", pre_weighted=True, label="P+P_hyper")
    by_hand.add_action("G", m_x=-3e8, limit_state="elu", pre_weighted=True)
    by_hand.add_action("P", *on_section, limit_state="elu", rho=0.0, pre_weighted=True, label="P_hyper")
    plain = section.justify(by_hand, prestress=st)
    assert [fields(v) for v in result.verdicts] == [fields(v) for v in plain.verdicts]

# The I girder over the middle support of two equal spans: flanges 700 x 250 (bottom) and
# 1400 x 250 (top), a 200 web, 1800 deep; three tendons of 1800 mm^2 at 1100 MPa in the top
# flange, 1660 above the soffit. Rectangles (width, bottom, top) for the hand properties.
GIRDER_RECTANGLES = ((700.0, 0.0, 250.0), (200.0, 250.0, 1550.0), (1400.0, 1550.0, 1800.0))
GIRDER_TENDON_Y, GIRDER_FORCE = 1660.0, 3 * 1800.0 * 1100.0


def support_girder():
    section = k.ConcreteSection([(-350, 0), (350, 0), (350, 250), (100, 250), (100, 1550), (700, 1550),
                                 (700, 1800), (-700, 1800), (-700, 1550), (-100, 1550), (-100, 250),
                                 (-350, 250)], k.ConcreteMaterial.eurocode(40.0))
    for x in (-300.0, 0.0, 300.0):
        section.add_tendon(x, GIRDER_TENDON_Y, 1800.0, STRAND, duct_dia=90.0)
    return section


def girder_gross():
    """Area, centroid height and second moment of the gross I, from its rectangles."""
    parts = [(b * (top - bottom), (top + bottom) / 2, b * (top - bottom) ** 3 / 12)
             for b, bottom, top in GIRDER_RECTANGLES]
    area = sum(a for a, _, _ in parts)
    y_g = sum(a * y for a, y, _ in parts) / area
    return area, y_g, sum(i + a * (y - y_g) ** 2 for a, y, i in parts)


def girder_navier(n, m_x):
    """The stresses at the soffit and the top of the gross I under (n, m_x about the soffit): the
    girder's service stresses while it stays wholly compressed."""
    area, y_g, inertia = girder_gross()
    return tuple(n / area + (m_x - n * y_g) * (y - y_g) / inertia for y in (0.0, 1800.0))


@pytest.mark.parametrize("factors", [None, (0.95, 1.05)], ids=["post-tensioned", "pre-tensioned"])
@pytest.mark.parametrize("sag", [0.0, 300.0])
def test_hyperstatic_action_takes_the_factor_of_the_prestress_it_joins(factors, sag):
    """Each span's tendon runs on a parabola from the centroid at the end to e_s above it at the
    support, `sag` below that chord at midspan. The force method (unit moment over the support,
    m = x/L) gives the hyperstatic moment there: M_s = -3/L int(-P y(x) x/L) = P (e_s - sag); with
    no sag the pressure line passes through the centroid. The service combinations take the
    prestress at r_inf and r_sup (0.9 and 1.1, or 0.95 and 1.05 set for pre-tensioning), and
    "P_hyper", the same prestress's effect, with it: each ratio is the hand stress of
    f_G G + f_P (P + M_s) against 0.6 f_ck, and P_hyper at factor 1 would read another. The
    ultimate group is as before: "G+P_hyper" at factor 1 and rho 0 beside the deck's own P."""
    section, st = support_girder(), k.PrestressState.uniform(3, 1100.0, 1.0)
    pull = section.prestress_isostatic_action(st)
    assert pull == pytest.approx((GIRDER_FORCE, GIRDER_FORCE * GIRDER_TENDON_Y, 0.0), rel=1e-12)
    y_g = girder_gross()[1]
    m_s = GIRDER_FORCE * (GIRDER_TENDON_Y - y_g - sag)
    total = (pull[0], pull[1] - m_s, pull[2])  # in the sign of the pull: M_s on the concrete is -(total - pull)
    g = 1.8e9  # hogging over the support

    d = k.Sollicitation("support", frame="section")
    d.add_action("G", m_x=g, limit_state="els_char")
    d.add_action("P", *(-c for c in pull), limit_state="els_char")
    d.add_action("G", m_x=g, limit_state="elu")
    d.add_action("P", limit_state="elu", rho=1.0, pre_weighted=True)
    if factors:
        d.set_ponderation("els_char", "P", *factors)
    r_inf, r_sup = factors or (0.9, 1.1)
    result, decomposition = section.justify_total_prestress(d, st, total)
    assert decomposition.hyperstatic == pytest.approx((0.0, -m_s, 0.0), abs=1e-6 * abs(m_s) + 1e-6)

    service = [v for v in result.verdicts if v.limit_state == "els_caracteristique"]
    expected = [(f"G[{g_case}]+P[{p_case}]+P_hyper", f_g, f_p) for g_case, f_g in (("fav", 0.95), ("def", 1.05))
                for p_case, f_p in (("fav", r_inf), ("def", r_sup))]
    assert [v.label for v in service] == [label for label, _, _ in expected]
    for verdict, (label, f_g, f_p) in zip(service, expected):
        n, m_x = -f_p * GIRDER_FORCE, f_g * g + f_p * (-GIRDER_FORCE * GIRDER_TENDON_Y + m_s)
        assert verdict.target == pytest.approx((n, 0.0, m_x), rel=1e-12, abs=1e-6), label
        soffit, top = girder_navier(n, m_x)
        assert max(soffit, top) < 0.0  # wholly compressed: cracked or not, the stresses are these
        assert verdict.ratio == pytest.approx(-min(soffit, top) / (0.6 * 40.0), rel=1e-9), label
        # "P_hyper" at factor 1 beside the factored P reads another prestress.
        assert -min(girder_navier(n, m_x + (1.0 - f_p) * m_s)) / 24.0 != pytest.approx(verdict.ratio, abs=1e-3)

    # The ultimate verdicts are those of the hand-written deck with "P_hyper" at factor 1, rho 0.
    by_hand = k.Sollicitation("support", frame="section")
    by_hand.add_action("G", m_x=g, limit_state="elu")
    by_hand.add_action("P", limit_state="elu", rho=1.0, pre_weighted=True)
    by_hand.add_action("P", *(-c for c in decomposition.hyperstatic), limit_state="elu", rho=0.0, pre_weighted=True,
                       label="P_hyper")
    ultimate = [v for v in result.verdicts if v.limit_state == "elu_durable"]
    assert [v.label for v in ultimate] == ["G[fav]+P", "G[fav]+P_hyper", "G[def]+P", "G[def]+P_hyper"]
    assert [fields(v) for v in ultimate] == [fields(v) for v in section.justify(by_hand, prestress=st).verdicts]


@pytest.mark.parametrize("argument, value, error", [
    ("prestress", None, TypeError),
    ("total_prestress", [0.0, 0.0, 0.0], TypeError),
    ("total_prestress", (0.0, 0.0), ValueError),
])
def test_total_prestress_arguments(argument, value, error):
    kwargs = {"sollicitation": total_deck(), "prestress": state(), "total_prestress": (0.0, 0.0, 0.0)}
    kwargs[argument] = value
    with pytest.raises(error) as raised:
        prestressed_beam().justify_total_prestress(**kwargs)
    assert any(argument in note for note in getattr(raised.value, "__notes__", []))


def test_total_prestress_result_shape_and_caller_deck_unchanged():
    section, d = prestressed_beam(), total_deck()
    before = [c.label for c in d.combine()]
    pair = section.justify_total_prestress(d, state(), (1.1e6, 1.44e8, 1.8e8))
    assert isinstance(pair, tuple) and len(pair) == 2
    assert isinstance(pair[0], k.JustificationResult) and isinstance(pair[1], k.PrestressDecomposition)
    assert [c.label for c in d.combine()] == before


# --- A prestress state and the service verdicts: these read the deck's P efforts, never the state

C40 = k.ConcreteMaterial.eurocode(40)


def pretensioned_i_beam():
    """An I beam 1200 deep, two strands of 1500 mm^2 at y = 80 and 160, four phi 25 at the soffit
    and two in the top flange."""
    outline = [(-200, 0), (200, 0), (200, 200), (75, 200), (75, 1050), (300, 1050), (300, 1200), (-300, 1200),
               (-300, 1050), (-75, 1050), (-75, 200), (-200, 200)]
    section = k.ConcreteSection(outline, C40)
    section.add_tendon(0, 80, 1500.0, STRAND)
    section.add_tendon(0, 160, 1500.0, STRAND)
    section.add_bar_array_dia([(-150, 40), (-50, 40), (50, 40), (150, 40), (-250, 1160), (250, 1160)], 25.0, B500)
    return section


def unprestressed_service(situation, limit_state, label):
    return re.escape(
        f"unsupported operation: sollicitation 'J1': a prestress state is given, but the service combination "
        f"'{label}' holds no P effort, and the service verdicts take prestress from the deck's P efforts, not from "
        f"the state: add a P effort of situation '{situation}' and limit state '{limit_state}' with the action of "
        "the tendons on the concrete, in the deck's effort frame (for this state, minus "
        "prestress_isostatic_action(state) about the origin)")


def service_deck(*efforts):
    """Deck "J1" of (nature, situation, limit_state, m_x) efforts about the origin."""
    d = k.Sollicitation("J1", frame="section")
    for nature, situation, limit_state, m_x in efforts:
        d.add_action(nature, m_x=m_x, situation=situation, limit_state=limit_state)
    return d


JUSTIFICATIONS = {
    "justify": lambda section, d, st: section.justify(d, prestress=st),
    # "P_hyper" joins every group, yet brings no isostatic part: it does not count.
    "justify_total_prestress": lambda section, d, st: section.justify_total_prestress(
        d, st, tuple(c + h for c, h in zip(section.prestress_isostatic_action(st), (0.0, 3e7, 0.0)))),
    "justify_total_prestress, no hyperstatic part": lambda section, d, st: section.justify_total_prestress(
        d, st, section.prestress_isostatic_action(st)),
}


@pytest.mark.parametrize("entry", JUSTIFICATIONS)
@pytest.mark.parametrize("efforts, refused", [
    # Once justified at ratio 0.22, as if the state were not given.
    ([("G", "service", "els_char", -200e6)], ("service", "els_caracteristique", "G[fav]")),
    # The prestress of the ultimate group does not reach the service one.
    ([("G", "service", "elu", -200e6), ("P", "service", "elu", 0.0), ("G", "service", "els_char", -200e6)],
     ("service", "els_caracteristique", "G[fav]")),
    # One service group with its P effort, another without.
    ([("G", "infinie", "els_qp", -150e6), ("P", "infinie", "els_qp", -1e5), ("G", "construction", "els_freq", -1e8),
      ("Q", "construction", "els_freq", -1e8)], ("construction", "els_frequent", "G[fav]")),
])
def test_a_state_with_a_service_combination_without_prestress_is_refused(entry, efforts, refused):
    section, st = pretensioned_i_beam(), k.PrestressState.uniform(2, 1300.0, 1.0)
    with pytest.raises(k.KorvalError, match=unprestressed_service(*refused)):
        JUSTIFICATIONS[entry](section, service_deck(*efforts), st)
    # Without a state the deck is judged as it stands.
    assert section.justify(service_deck(*efforts)).verdicts


def test_the_tendons_action_as_the_deck_s_p_effort_reaches_the_service_verdict():
    """The repro beam under 200 kNm of sagging with its tendons at 1300 MPa: the concrete's share
    of their pull, as a P effort, makes the service verdict fail, where without it the call
    passed at 0.22."""
    section, st = pretensioned_i_beam(), k.PrestressState.uniform(2, 1300.0, 1.0)
    force = 2 * 1500.0 * 1300.0  # 1300 MPa is below the plateau: each strand pulls with its full tension
    on_concrete = (-force, -force * 120.0, 0.0)
    assert tendons_on_concrete(section, st) == pytest.approx(on_concrete, rel=1e-12)
    d = service_deck(("G", "service", "els_char", -200e6))
    assert section.justify(d).verdicts[0].ratio == pytest.approx(0.22, abs=5e-3)
    d.add_action("P", *on_concrete, limit_state="els_char", pre_weighted=True)
    result = section.justify(d, prestress=st)
    assert [v.label for v in result.verdicts] == ["G[fav]+P", "G[def]+P"]
    for verdict, g in zip(result.verdicts, (0.95, 1.05)):
        sls = section.sls_stress(-force, g * -200e6 - force * 120.0, 0.0)
        assert sls.sigma_c > sls.sigma_c_limit == 0.6 * 40.0
        assert verdict.ratio == pytest.approx(sls.sigma_c / sls.sigma_c_limit, rel=1e-12)
        assert not verdict.justified
    # The same deck with no state: the service verdicts are the same.
    assert [fields(v) for v in section.justify(d).verdicts] == [fields(v) for v in result.verdicts]
    total, _ = section.justify_total_prestress(d, st, section.prestress_isostatic_action(st))
    assert [fields(v) for v in total.verdicts] == [fields(v) for v in result.verdicts]


def test_a_state_of_untensioned_tendons_leaves_no_service_verdict_short():
    section, d = pretensioned_i_beam(), service_deck(("G", "service", "els_char", -200e6))
    slack = k.PrestressState.uniform(2, 0.0, 1.0)
    plain = [fields(v) for v in section.justify(d).verdicts]
    assert [fields(v) for v in section.justify(d, prestress=slack).verdicts] == plain
    result, decomposition = section.justify_total_prestress(d, slack, (0.0, 0.0, 0.0))
    assert decomposition.isostatic == (0.0, 0.0, 0.0) and [fields(v) for v in result.verdicts] == plain
    one = k.PrestressState(2)
    one.set(1, 1e-9, 1.0)
    with pytest.raises(k.KorvalError, match=unprestressed_service("service", "els_caracteristique", "G[fav]")):
        section.justify(d, prestress=one)


def test_hyperstatic_action_alone_of_untensioned_tendons():
    """A state that tensions no tendon has no isostatic part and asks for no P effort: a service
    group without one takes "P_hyper", the whole prestress action, as its P effort."""
    section, d = pretensioned_i_beam(), service_deck(("G", "service", "els_char", -200e6))
    slack = k.PrestressState.uniform(2, 0.0, 1.0)
    result, decomposition = section.justify_total_prestress(d, slack, (2e6, 2e8, 0.0))
    assert decomposition.hyperstatic == (2e6, 2e8, 0.0)
    by_hand = service_deck(("G", "service", "els_char", -200e6))
    by_hand.add_action("P", -2e6, -2e8, 0.0, limit_state="els_char", pre_weighted=True, label="P_hyper")
    assert [v.label for v in result.verdicts] == ["G[fav]+P_hyper", "G[def]+P_hyper"]
    assert [fields(v) for v in result.verdicts] == [fields(v) for v in section.justify(by_hand).verdicts]


@pytest.mark.parametrize("efforts, count", [
    ([("G", "service", "elu", -2e8), ("Q", "service", "elu", -5e7)], 4),  # ultimate only
    ([("G", "accidentelle", "els_char", -2e8), ("G", "service", "elu", -2e8)], 2),  # the service group is skipped
    ([], 0),
])
def test_decks_without_service_combinations_take_a_state_as_before(efforts, count):
    section, st = pretensioned_i_beam(), k.PrestressState.uniform(2, 1300.0, 1.0)
    d = service_deck(*efforts)
    result = section.justify(d, prestress=st)
    assert len(result.verdicts) == count and all(v.limit_state == "elu_durable" for v in result.verdicts)
    total, _ = section.justify_total_prestress(d, st, section.prestress_isostatic_action(st))
    assert [fields(v) for v in total.verdicts] == [fields(v) for v in result.verdicts]


# --- The interpreter lock is released, the borrows are held


def test_borrows_held_while_the_lock_is_released():
    section = beam()
    d = k.Sollicitation("deck", frame="section")
    for i in range(60):
        d.add_action("G", -1e4 * i, -1e8, limit_state="elu", pre_weighted=True)
    done = threading.Event()
    outcome = {}

    def run():
        outcome["result"] = section.justify(d, n_points=96)
        done.set()

    worker = threading.Thread(target=run)
    worker.start()
    seen = {"section": None, "deck": None, "gross": None}
    added = 0  # changes that landed before the call took its borrows
    while not done.is_set():
        try:
            section.add_bar(10.0, 10.0, 1.0, B500)
            added += 1
        except RuntimeError as error:
            seen["section"] = str(error)
        try:
            d.add_action("G", 0.0, 0.0, limit_state="elu", pre_weighted=True)
            added += 1
        except RuntimeError as error:
            seen["deck"] = str(error)
        if seen["section"] and seen["deck"]:
            seen["gross"] = section.gross_properties()
            break
        time.sleep(0.001)
    worker.join()
    assert seen["section"] == seen["deck"] == "Already borrowed"
    assert seen["gross"][0] == B * H
    assert added == 0 and section.n_bars == 4 and len(outcome["result"].verdicts) == 60


# --- Determinism across worker counts

VERDICTS = """
import sys
import korval._korval as k
section = k.ConcreteSection([(0, 0), (300, 0), (300, 600), (0, 600)], k.ConcreteMaterial.eurocode(30))
section.add_bar_array_dia([(50, 50), (250, 50), (50, 550), (250, 550)], 20.0, k.SteelMaterial.eurocode(500))
deck = k.Sollicitation("deck")
for i in range(6):
    deck.add_action("G", -4e5 * i, -1e8 + 3e7 * i, 2e7 * i, limit_state="elu", pre_weighted=True)
for v in section.justify(deck, n_points=36).verdicts:
    sys.stdout.write(" ".join(x.hex() for x in (*v.target, v.ratio, v.delta_m)) + str(v.exceeded) + "\\n")
"""


def test_verdicts_are_the_same_with_one_and_eight_workers(outputs_by_workers):
    runs = outputs_by_workers(VERDICTS)
    assert runs[0] == runs[1] and runs[0].count("\n") == 6


def tensioned_l():
    """An L drawn from its corner, five confined 25 mm bars along its outer faces."""
    section = k.ConcreteSection([(0, 0), (467, 0), (467, 199), (148, 199), (148, 803), (0, 803)], C30)
    section.add_bar_array_dia([(45, 45), (422, 45), (45, 120), (45, 439), (45, 758)], 25.0, B500, True)
    return section


def test_a_plane_newton_misses_past_a_singular_tangent_is_found():
    # Newton from the zero plane reached planes with every bar yielded and no concrete
    # compressed: "dense system is numerically singular", equilibrium False at ratio 0.728.
    n = 554.77e3
    m_x, m_y = -129.85e6 + n * 461.031, 20.84e6 + n * 158.785
    section = tensioned_l()
    known = (5.75931e-3 + 4.07963e-5 * -158.785 + 1.28572e-7 * -461.031, 4.07963e-5, 1.28572e-7)
    assert section.section_forces(*known)[:3] == pytest.approx((n, m_x, m_y), rel=5e-4)
    verdict = one(section, "G", "elu", n, m_x, m_y)
    assert verdict.equilibrium and verdict.exceeded == [] and verdict.justified
    assert verdict.ratio == pytest.approx(0.728, abs=1e-3)
    state = section.nonlinear_stress(n, m_x, m_y)
    assert state.plane == pytest.approx(known, rel=2e-2)  # the known plane meets the target within 0.05 %
    assert section.section_forces(*state.plane)[:3] == pytest.approx((n, m_x, m_y), rel=1e-9)
