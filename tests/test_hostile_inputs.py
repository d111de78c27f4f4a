"""Hostile numbers given to the concrete, design and thin-wall classes: each one is
refused with an error that names the argument, or gives a result whose every number
is finite. A number that is not finite never comes back as a passing verdict."""

import math

import numpy as np
import pytest
from hypothesis import HealthCheck, given, settings
from hypothesis import strategies as st

import korval._korval as k

INF, NAN = float("inf"), float("nan")
NON_FINITE = [NAN, INF, -INF]

C30 = k.ConcreteMaterial.eurocode(30.0)
B500 = k.SteelMaterial.eurocode(500.0)
STRAND = k.StrandMaterial.eurocode(1640.0, 1860.0)
S355 = k.StructuralSteel.eurocode(355.0)
RECT = [(0.0, 0.0), (300.0, 0.0), (300.0, 500.0), (0.0, 500.0)]
STATE = k.PrestressState.uniform(1, 1000.0, 1.0)
STEEL = k.Material("steel", 200000.0, 0.3, 355.0, 7.85e-6)


def beam():
    """The issue's beam: three 20 mm bars 50 mm above the soffit."""
    section = k.ConcreteSection(RECT, C30)
    section.add_bar_array([(50.0, 50.0), (150.0, 50.0), (250.0, 50.0)], 314.16, B500)
    return section


def prestressed():
    section = beam()
    section.add_tendon(150.0, 100.0, 600.0, STRAND)
    return section


def box():
    nodes = [(0.0, 0.0), (200.0, 0.0), (200.0, 300.0), (0.0, 300.0)]
    return k.ThinWallSection(nodes, [(0, 1, 10.0, 10.0), (1, 2, 8.0, 8.0), (2, 3, 10.0, 10.0), (3, 0, 8.0, 8.0)])


def deck(**action):
    sollicitation = k.Sollicitation("t")
    sollicitation.add_action("G", **action)
    return sollicitation


def zone():
    return k.ZoneSpec(k.Disposition.Bottom, k.DiameterCatalogue([16.0]), B500, k.MemberKind.beam(300.0, 450.0))


# (id, call of one number v, the name the refusal must show, the domain of the
# argument: "finite" refuses only NaN and infinities, "non-negative" also negatives,
# "positive" also zero).
CALLS = [
    # Materials
    ("ConcreteMaterial.eurocode f_ck", lambda v: k.ConcreteMaterial.eurocode(v), "f_ck", "positive"),
    ("ConcreteMaterial.eurocode gamma_c", lambda v: k.ConcreteMaterial.eurocode(30.0, gamma_c=v), "gamma_c",
     "positive"),
    ("ConcreteMaterial.eurocode alpha_cc", lambda v: k.ConcreteMaterial.eurocode(30.0, alpha_cc=v), "alpha_cc",
     "positive"),
    ("with_creep", lambda v: C30.with_creep(v), "phi", "non-negative"),
    ("with_confinement", lambda v: C30.with_confinement(v), "sigma2", "non-negative"),
    ("with_pic_strain", lambda v: C30.with_pic_strain(v), "eps_c2", "positive"),
    ("with_rupture_strain", lambda v: C30.with_rupture_strain(v), "eps_cu2", "positive"),
    ("with_law_degree", lambda v: C30.with_law_degree(v), "degree n", "positive"),
    ("with_els_stress_coeffs", lambda v: C30.with_els_stress_coeffs(characteristic=v), "characteristic",
     "positive"),
    ("with_modular_ratio", lambda v: C30.with_modular_ratio(v), "n", "positive"),
    ("with_aged_modulus", lambda v: C30.with_aged_modulus(v, 7.0), "s", "non-negative"),
    ("with_aged_strength", lambda v: C30.with_aged_strength(v, 7.0), "s", "non-negative"),
    ("aged_modulus", lambda v: C30.aged_modulus(v, 7.0), "s", "non-negative"),
    ("with_creep_ponderation phi", lambda v: C30.with_creep_ponderation(v), "phi", "non-negative"),
    ("with_creep_ponderation pond", lambda v: C30.with_creep_ponderation(2.0, pond=v), "pond", "non-negative"),
    ("creep_ponderation_modulus s", lambda v: C30.creep_ponderation_modulus(2.0, s=v), "s", "non-negative"),
    ("modular_ratio", lambda v: C30.modular_ratio(e_ref=v), "e_ref", "positive"),
    ("SteelMaterial.eurocode f_yk", lambda v: k.SteelMaterial.eurocode(v), "f_yk", "positive"),
    ("SteelMaterial.eurocode gamma_s", lambda v: k.SteelMaterial.eurocode(500.0, gamma_s=v), "gamma_s", "positive"),
    ("with_eps_ud", lambda v: B500.with_eps_ud(v), "eps_ud", "positive"),
    ("with_e_s", lambda v: B500.with_e_s(v), "E_s", "positive"),
    ("steel with_k", lambda v: B500.with_k(v), "k", "positive"),
    ("steel with_sls_stress_limit", lambda v: B500.with_sls_stress_limit(v), "limit", "positive"),
    ("with_els_traction_coeffs", lambda v: B500.with_els_traction_coeffs(frequent=v), "frequent", "positive"),
    ("with_section_pieu", lambda v: B500.with_section_pieu(v), "factor", "positive"),
    ("with_fatigue_simplifie", lambda v: B500.with_fatigue_simplifie(v), "cap", "positive"),
    ("with_fissure_max", lambda v: B500.with_fissure_max(quasi_permanent=v), "quasi_permanent", "positive"),
    ("StrandMaterial.eurocode f_p01k", lambda v: k.StrandMaterial.eurocode(v, 1860.0), "f_p01k", "positive"),
    ("StrandMaterial.eurocode f_pk", lambda v: k.StrandMaterial.eurocode(1640.0, v), "f_pk", "positive"),
    ("StrandMaterial.eurocode gamma_p", lambda v: k.StrandMaterial.eurocode(1640.0, 1860.0, gamma_p=v), "gamma_p",
     "positive"),
    ("with_e_p", lambda v: STRAND.with_e_p(v), "E_p", "positive"),
    ("strand with_k", lambda v: STRAND.with_k(v), "k", "positive"),
    ("strand with_sls_stress_limit", lambda v: STRAND.with_sls_stress_limit(v), "limit", "positive"),
    ("with_uls_perfect_stress", lambda v: STRAND.with_uls_perfect_stress(v), "PARFAIT", "positive"),
    ("StructuralSteel.eurocode f_y", lambda v: k.StructuralSteel.eurocode(v), "f_y", "positive"),
    ("StructuralSteel.eurocode gamma_m0", lambda v: k.StructuralSteel.eurocode(355.0, gamma_m0=v), "gamma_m0",
     "positive"),
    ("StructuralSteel.charpente f_u", lambda v: k.StructuralSteel.charpente(355.0, v), "f_u", "positive"),
    ("with_hardening f_ud", lambda v: S355.with_hardening(v, 0.05), "f_ud", "positive"),
    ("with_hardening eps_u", lambda v: S355.with_hardening(400.0, v), "eps_u", "positive"),
    ("PiecewiseCubic coeffs", lambda v: k.PiecewiseCubic([-0.0035, 0.0], [(0.0, 30000.0, v, 0.0)], -0.0035, 0.0),
     "coeffs", "finite"),
    # NaN break-points and limits keep the curve's own refusals, which name them too.
    ("PiecewiseCubic breaks", lambda v: k.PiecewiseCubic([v, 0.0], [(0.0, 30000.0, 0.0, 0.0)], -0.0035, 0.0),
     "break", "finite"),
    ("PiecewiseCubic eps_min", lambda v: k.PiecewiseCubic([-0.0035, 0.0], [(0.0, 30000.0, 0.0, 0.0)], v, 0.0),
     "eps_min", "finite"),
    ("TimeDependent f_ck", lambda v: k.TimeDependent(v), "f_ck", "positive"),
    ("TimeDependent rh", lambda v: k.TimeDependent(30.0, rh=v), "rh", "non-negative"),
    # The section model
    ("ConcreteSection outer", lambda v: k.ConcreteSection([(0, 0), (v, 0), (300, 500), (0, 500)], C30), "outer",
     "finite"),
    ("add_hole", lambda v: beam().add_hole([(100, 100), (200, v), (200, 200)]), "hole", "finite"),
    ("add_region", lambda v: beam().add_region([(0, 0), (v, 0), (300, 100)], C30), "polygon", "finite"),
    ("add_bar x", lambda v: beam().add_bar(v, 50.0, 100.0, B500), "x", "finite"),
    ("add_bar y", lambda v: beam().add_bar(50.0, v, 100.0, B500), "y", "finite"),
    ("add_bar_array", lambda v: beam().add_bar_array([(50.0, v)], 100.0, B500), "positions", "finite"),
    ("add_bar_dia", lambda v: beam().add_bar_dia(50.0, 60.0, v, B500), "dia", "non-negative"),
    ("add_bar_array_dia", lambda v: beam().add_bar_array_dia([(v, 60.0)], 12.0, B500), "positions", "finite"),
    ("add_tendon x", lambda v: beam().add_tendon(v, 100.0, 600.0, STRAND), "x", "finite"),
    ("add_tendon area", lambda v: beam().add_tendon(150.0, 100.0, v, STRAND), "area", "finite"),
    ("add_tendon alpha_y", lambda v: beam().add_tendon(150.0, 100.0, 600.0, STRAND, alpha_y=v), "alpha_y",
     "finite"),
    ("add_tendon_array", lambda v: beam().add_tendon_array([(150.0, v)], 600.0, STRAND), "positions", "finite"),
    ("set_pile", lambda v: beam().set_pile(v, 25.0), "k3", "positive"),
    ("homog_properties", lambda v: beam().homog_properties(v), "n", "finite"),
    ("effort_to_analysis", lambda v: beam().effort_to_analysis(v, 0.0, 0.0, "brut"), "n", "finite"),
    ("transform_effort", lambda v: k.transform_effort(1.0, 0.0, 0.0, 0.0, 0.0, v), "angle", "finite"),
    # Analyses
    ("ultimate_bending theta", lambda v: beam().ultimate_bending(theta=v), "theta", "finite"),
    ("ultimate_bending n", lambda v: beam().ultimate_bending(n=v), "n", "finite"),
    ("moment_curvature", lambda v: beam().moment_curvature(n=v, steps=4), "n", "finite"),
    ("moment_interaction", lambda v: beam().moment_interaction(theta=v, n_points=4), "theta", "finite"),
    ("bounded_strain_interaction", lambda v: beam().bounded_strain_interaction(theta=v, n_points=4), "theta",
     "finite"),
    ("biaxial", lambda v: beam().biaxial(v, n_points=8), "n", "finite"),
    ("section_forces", lambda v: beam().section_forces(v, 0.0, 0.0), "eps0", "finite"),
    ("nonlinear_stress", lambda v: beam().nonlinear_stress(0.0, v, 0.0), "m_x", "finite"),
    ("elastic_cracked_stress", lambda v: beam().elastic_cracked_stress(0.0, v, 0.0), "m_x", "finite"),
    ("elastic_uncracked_stress", lambda v: beam().elastic_uncracked_stress(v, 0.0, 0.0), "n", "finite"),
    ("decompose_total_prestress", lambda v: prestressed().decompose_total_prestress(STATE, (v, 0.0, 0.0)),
     "total", "finite"),
    ("prestress_losses", lambda v: prestressed().prestress_losses(STATE, k.TimeDependent(30.0), 1e4,
                                                                  sustained=(0.0, v, 0.0)), "sustained", "finite"),
    ("MomentInteraction.capacity", lambda v: beam().moment_interaction(n_points=4).capacity(v), "n", "finite"),
    ("MomentInteraction.point_in_diagram", lambda v: beam().moment_interaction(n_points=4).point_in_diagram(0.0, v),
     "m", "finite"),
    ("BiaxialDiagram.utilization", lambda v: beam().biaxial(0.0, n_points=8).utilization(v, 0.0), "m_x", "finite"),
    ("MomentCurvature.moment_at", lambda v: beam().moment_curvature(steps=4).moment_at(v), "kappa", "finite"),
    # Checks
    ("sls_stress", lambda v: beam().sls_stress(0.0, v, 0.0), "m_x", "finite"),
    ("sls_stress alpha_cc", lambda v: beam().sls_stress(0.0, -1e7, 0.0, alpha_cc=v), "alpha_cc", "positive"),
    ("crack_width_section", lambda v: beam().crack_width_section(0.0, v, 0.0), "m_x", "finite"),
    ("crack_width_section w_max", lambda v: beam().crack_width_section(0.0, -5e7, 0.0, w_max=v), "w_max",
     "finite"),
    ("fatigue", lambda v: beam().fatigue(v, 0.0, 0.0), "n", "finite"),
    ("fatigue f_ct_limit", lambda v: beam().fatigue(0.0, -1e7, 0.0, direction="tous", f_ct_limit=v), "f_ct_limit",
     "non-negative"),
    ("cover_zone", lambda v: prestressed().cover_zone(0.0, 0.0, v, STATE), "m_y", "finite"),
    ("cover_zone f_tlim_hze", lambda v: prestressed().cover_zone(0.0, 0.0, 0.0, STATE, f_tlim_hze=v), "f_tlim_hze",
     "finite"),
    ("pivot3", lambda v: beam().pivot3(theta=v), "theta", "finite"),
    ("shear v_ed", lambda v: beam().shear(v), "v_ed", "finite"),
    ("shear n_ed", lambda v: beam().shear(3e5, n_ed=v), "n_ed", "finite"),
    ("shear asw_s", lambda v: beam().shear(3e5, asw_s=v), "asw_s", "non-negative"),
    ("shear f_ywk", lambda v: beam().shear(3e5, asw_s=1.0, f_ywk=v), "f_ywk", "positive"),
    ("shear gamma_s", lambda v: beam().shear(3e5, asw_s=1.0, gamma_s=v), "gamma_s", "positive"),
    ("shear m_ed", lambda v: beam().shear(3e5, m_ed=v), "m_ed", "finite"),
    ("shear alpha_l", lambda v: beam().shear(3e5, alpha_l=v), "alpha_l", "non-negative"),
    ("shear b_w", lambda v: beam().shear(3e5, b_w=v), "b_w", "positive"),
    ("shear d", lambda v: beam().shear(3e5, d=v), "d", "positive"),
    ("shear a_sl", lambda v: beam().shear(3e5, a_sl=v), "a_sl", "non-negative"),
    ("shear z", lambda v: beam().shear(3e5, z=v), "z", "positive"),
    ("shear_prestressed asw_s", lambda v: prestressed().shear_prestressed(3e5, STATE, asw_s=v), "asw_s",
     "non-negative"),
    ("principal_tensile v_ed", lambda v: beam().principal_tensile(v), "v_ed", "finite"),
    ("principal_tensile n_ed", lambda v: beam().principal_tensile(1e5, n_ed=v), "n_ed", "finite"),
    ("principal_tensile_prestressed", lambda v: prestressed().principal_tensile_prestressed(1e5, STATE, n_ed=v),
     "n_ed", "finite"),
    # Combinations, justification and sizing
    ("add_action n", lambda v: deck(n=v, limit_state="els_char"), "n", "finite"),
    ("add_action m_y", lambda v: deck(m_y=v), "m_y", "finite"),
    ("add_action rho", lambda v: deck(m_x=-1e7, rho=v), "rho", "finite"),
    ("set_ponderation", lambda v: k.Sollicitation("t").set_ponderation("elu", "G", 1.0, v), "defavorable",
     "finite"),
    ("justify_total_prestress", lambda v: prestressed().justify_total_prestress(deck(m_x=-1e7), STATE,
                                                                                (0.0, v, 0.0)),
     "total_prestress", "finite"),
    ("SizingTarget", lambda v: k.SizingTarget("t", 0.0, v, 0.0), "m_x", "finite"),
    ("size_reinforcement m_x", lambda v: beam().size_reinforcement(0.0, v, 0.0), "target moment", "finite"),
    ("size_reinforcement n", lambda v: beam().size_reinforcement(v, -1e8, 0.0), "axial force n", "finite"),
    ("size_reinforcement theta", lambda v: beam().size_reinforcement(0.0, -1e8, 0.0, theta=v), "theta", "finite"),
    ("SizingOptions eps_max", lambda v: k.SizingOptions(eps_max=v), "eps_max", "finite"),
    ("SizingOptions tol", lambda v: k.SizingOptions(tol=v), "tol", "finite"),
    ("with_crack_control_min", lambda v: k.SizingOptions().with_crack_control_min(v), "as_min", "finite"),
    ("m_a_column", lambda v: beam().m_a_column([0, 1], v, 0.0, 0.0), "eps0", "finite"),
    # Placement
    ("PlacementRules cover", lambda v: k.PlacementRules(cover=v), "cover", "non-negative"),
    ("PlacementRules e_min", lambda v: k.PlacementRules(e_min=v), "e_min", "non-negative"),
    ("PlacementRules e_max", lambda v: k.PlacementRules(e_max=v), "e_max", "non-negative"),
    ("PlacementRules link_dia", lambda v: k.PlacementRules(link_dia=v), "link_dia", "non-negative"),
    ("PlacementRules k1", lambda v: k.PlacementRules(k1=v), "k1", "finite"),
    ("PlacementRules devap_deg", lambda v: k.PlacementRules(devap_deg=v), "devap_deg", "finite"),
    ("LitsSpec", lambda v: k.LitsSpec(3, v), "layer_pitch", "non-negative"),
    ("DiameterCatalogue", lambda v: beam().place_zone(
        k.ZoneSpec(k.Disposition.Bottom, k.DiameterCatalogue([v]), B500, k.MemberKind.beam(300.0, 450.0)), 1000.0),
     "diameter", "positive"),
    ("MemberKind.beam", lambda v: k.MemberKind.beam(v, 450.0), "bt", "non-negative"),
    ("MemberKind.slab", lambda v: k.MemberKind.slab(1000.0, v), "h", "non-negative"),
    ("MemberKind.column", lambda v: k.MemberKind.column(v), "n_ed", "finite"),
    ("place_zone", lambda v: beam().place_zone(zone(), v), "area_required", "non-negative"),
    ("place_into", lambda v: beam().place_into(zone(), v), "area_required", "non-negative"),
    # Prestress
    ("PrestressState.uniform tension", lambda v: k.PrestressState.uniform(2, v, 1.0), "tension", "finite"),
    ("PrestressState.uniform rho", lambda v: k.PrestressState.uniform(2, 1000.0, v), "rho", "finite"),
    ("PrestressState.set", lambda v: k.PrestressState(1).set(0, v, 1.0), "tension", "finite"),
    ("PrestressState.set_xi_1", lambda v: k.PrestressState(1).set_xi_1(v), "xi_1", "finite"),
    ("PrestressState.scaled", lambda v: STATE.scaled(v), "r", "finite"),
    ("PrestressState.dispersion_bounds", lambda v: STATE.dispersion_bounds(r_inf=v), "r_inf", "finite"),
    ("Reconciliation.weighted_law", lambda v: k.Reconciliation.weighted_law(v), "pond", "finite"),
    # Thin walls
    ("shear_stress", lambda v: box().shear_stress(vy=v), "vy", "finite"),
    ("tau_t_max vx", lambda v: box().tau_t_max(vx=v), "vx", "finite"),
    ("tau_t_max mzz", lambda v: box().tau_t_max(mzz=v), "mzz", "finite"),
    ("warping length", lambda v: box().warping(STEEL, v, 1e6), "length", "positive"),
    ("warping torque", lambda v: box().warping(STEEL, 3000.0, v), "torque", "finite"),
    ("warping m_z", lambda v: box().warping(STEEL, 3000.0, 1e6, m_z=v), "m_z", "finite"),
    ("secondary_shear", lambda v: box().secondary_shear(STEEL, 3000.0, v, 0), "torque", "finite"),
    ("total_torsion_shear", lambda v: box().total_torsion_shear(STEEL, v, 1e6, 0), "length", "positive"),
]

OUTSIDE = {"finite": [], "non-negative": [-1.0], "positive": [-1.0, 0.0]}
ROWS = [pytest.param(call, name, value, id=f"{label} = {value}")
        for label, call, name, domain in CALLS for value in NON_FINITE + OUTSIDE[domain]]
# Negative and zero values of the arguments whose domain lets them in still give
# finite results.
ACCEPTED = [pytest.param(call, value, id=f"{label} = {value}")
            for label, call, name, domain in CALLS if domain == "finite"
            for value in (0.0, -1.0) if label not in ("add_hole", "add_region", "ConcreteSection outer")]


def numbers(value, name="", depth=0):
    """(name, float) of every number a result reports: its own, its attributes', its
    items'."""
    if isinstance(value, bool) or value is None or isinstance(value, (str, int)):
        return []
    if isinstance(value, float):
        return [(name, value)]
    if isinstance(value, np.ndarray):
        return [(name, float(x)) for x in value.ravel()] if value.dtype.kind == "f" else []
    if isinstance(value, (list, tuple)):
        return [x for item in value for x in numbers(item, name, depth + 1)]
    if depth > 3:
        return []
    found = []
    for attribute in dir(value):
        if not attribute.startswith("_") and not callable(item := getattr(value, attribute)):
            found += numbers(item, attribute, depth + 1)
    return found


def assert_finite_report(result):
    # A limit of a leg that does not apply is +inf, a passing value by design.
    for name, x in numbers(result):
        assert math.isfinite(x) or (x == INF and name.endswith("_limit")), (name, x, result)


def verdicts(value):
    """Every `ok`/`justified` flag a result reports."""
    if isinstance(value, (list, tuple)):
        return [flag for item in value for flag in verdicts(item)]
    flags = [getattr(value, name) for name in ("ok", "justified") if isinstance(getattr(value, name, None), bool)]
    return flags + [flag for item in getattr(value, "verdicts", []) for flag in verdicts(item)]


def assert_names(error, name):
    text = "\n".join([str(error)] + getattr(error, "__notes__", []))
    assert name in text, text


@pytest.mark.parametrize("call, name, value", ROWS)
def test_a_number_outside_its_domain_is_refused_naming_the_argument(call, name, value):
    with pytest.raises((k.KorvalError, ValueError)) as raised:
        result = call(value)
        # Reached only when nothing was raised: the result must not pass for valid.
        assert not any(verdicts(result)), result
    assert_names(raised.value, name)


@pytest.mark.parametrize("call, value", ACCEPTED)
def test_negative_and_zero_values_give_finite_results_or_named_refusals(call, value):
    try:
        result = call(value)
    except k.KorvalError as error:
        assert "must be a finite" not in str(error)  # a domain refusal would be a wrong domain
        return
    assert_finite_report(result)


def test_domain_refusals_print_the_value_and_keep_the_argument_note():
    with pytest.raises(k.KorvalError) as raised:
        beam().sls_stress(0.0, INF, 0.0)
    assert str(raised.value) == "unsupported operation: m_x must be a finite value, got inf"
    assert raised.value.__notes__ == ["while processing 'm_x'"]
    with pytest.raises(k.KorvalError) as raised:
        k.PlacementRules(cover=-INF)
    assert str(raised.value) == "unsupported operation: cover must be a finite non-negative value, got -inf"
    with pytest.raises(k.KorvalError) as raised:
        k.ConcreteMaterial.eurocode(-30.0)
    assert str(raised.value) == "unsupported operation: f_ck must be a finite positive value, got -30"
    # A conversion failure keeps its own type; the domain check comes after it.
    with pytest.raises(TypeError):
        beam().sls_stress(0.0, "1", 0.0)


# --- The probes and figures


def test_infinite_actions_no_longer_pass_the_service_checks():
    # Once: sls_stress ok with sigma_c 0, a zero plane, and a justified infinite target.
    for call, name in [(lambda: beam().sls_stress(0, INF, 0), "m_x"),
                       (lambda: beam().elastic_cracked_stress(0, INF, 0), "m_x"),
                       (lambda: beam().elastic_uncracked_stress(0, INF, 0), "m_x"),
                       (lambda: beam().nonlinear_stress(0, INF, 0), "m_x"),
                       (lambda: beam().crack_width_section(0, INF, 0), "m_x"),
                       (lambda: beam().fatigue(0, INF, 0), "m_x"),
                       (lambda: deck(n=INF, limit_state="els_char"), "n")]:
        with pytest.raises(k.KorvalError) as raised:
            call()
        assert_names(raised.value, name)


def test_an_overflowing_combination_is_never_justified():
    # Finite actions whose weighted sum overflows: the equilibrium never counts an
    # infinite residual as converged under its infinite tolerance.
    service = k.Sollicitation("t")
    for label in ("G1", "G2"):
        service.add_action("G", n=1e308, limit_state="els_char", label=label)
    with pytest.raises(k.KorvalError, match="non-finite deformation"):
        beam().justify(service)
    ultimate = k.Sollicitation("t")
    for label in ("G1", "G2"):
        ultimate.add_action("G", n=1e308, label=label)
    result = beam().justify(ultimate)
    assert not result.justified and not any(v.justified for v in result.verdicts)


def test_sizers_name_a_target_that_is_not_a_number():
    # Finite actions whose weighted combination is infinite (1.35 x 1.5e308), or not a
    # number (that plus -1.5 x 1.5e308).
    overflowing = k.Sollicitation("t")
    overflowing.add_action("G", n=1.5e308, label="G")
    overflowing.add_action("Q", n=-1.5e308, label="Q")
    targets = overflowing.sizing_targets()
    section = beam()
    section.add_zone("bottom", [0, 1, 2])
    infinite = [t for t in targets if math.isinf(t.n)][0]
    not_a_number = [t for t in targets if math.isnan(t.n)][0]
    for target, said in ((infinite, "is infinite"), (not_a_number, "is not a number")):
        with pytest.raises(k.KorvalError) as raised:
            section.size_reinforcement_zones([target])
        assert str(raised.value) == f'unsupported operation: size_reinforcement_zones: target "{target.name}" n {said}'
    with pytest.raises(k.KorvalError, match="^unsupported operation: size_reinforcement: the target moment is infinite$"):
        beam().size_reinforcement(0.0, -INF, 0.0)
    with pytest.raises(k.KorvalError,
                       match="^unsupported operation: size_reinforcement: the target axial force n is not a number$"):
        beam().size_reinforcement(NAN, -1e8, 0.0)


def test_impossible_materials_are_refused_and_b500_keeps_its_figures():
    # SteelMaterial.eurocode(nan) once gave m_rd 797 kNm at n -2429 kN for n = 0, and a
    # sized area of 8.6e-10 mm^2; B500 gives 170 kNm and 6165 mm^2.
    for make, name in [(lambda: k.ConcreteMaterial.eurocode(NAN), "f_ck"),
                       (lambda: k.ConcreteMaterial.eurocode(-30.0), "f_ck"),
                       (lambda: k.SteelMaterial.eurocode(NAN), "f_yk")]:
        with pytest.raises(k.KorvalError) as raised:
            make()
        assert_names(raised.value, name)
    section = beam()
    assert section.ultimate_bending().m_rd / 1e6 == pytest.approx(170.018, abs=1e-3)
    assert section.ultimate_bending().n == pytest.approx(0.0, abs=1e-3)
    assert section.size_reinforcement(0.0, -5e8, 0.0).total == pytest.approx(6164.78, abs=0.01)


@pytest.mark.parametrize("law", ["bilinear", "inclined"])
def test_strand_stress_at_infinite_strain_is_the_top_branch(law):
    strand = k.StrandMaterial.eurocode(1640.0, 1860.0, law=law)
    top = strand.stress(INF)
    if law == "bilinear":
        assert top == pytest.approx(1426.1, abs=0.05) and top == 1640.0 / 1.15
    else:
        assert top == INF
    assert strand.stress(-INF) == -top
    assert math.isnan(strand.stress(NAN))


def test_a_nan_tension_no_longer_acts_as_full_prestress():
    # PrestressState.uniform(2, nan, 1.0) once equalled a tension of 1e300 (the f_pd
    # plateau) and passed principal_tensile_prestressed and brittle_failure.
    with pytest.raises(k.KorvalError) as raised:
        k.PrestressState.uniform(2, NAN, 1.0)
    assert str(raised.value) == "unsupported operation: tension must be a finite value, got NaN"
    with pytest.raises(k.KorvalError, match="^unsupported operation: r must be a finite value, got inf"):
        STATE.scaled(INF)
    with pytest.raises(k.KorvalError, match="^unsupported operation: xi_1 must be a finite value, got NaN"):
        k.PrestressState(1).set_xi_1(NAN)


def test_nan_shear_inputs_are_refused_instead_of_passing():
    # shear(3e5, asw_s=nan) once passed with v_rd_s NaN; principal_tensile(n_ed=nan) passed.
    for call, name in [(lambda: beam().shear(3e5, asw_s=NAN), "asw_s"),
                       (lambda: beam().shear(3e5, asw_s=1.0, f_ywk=NAN), "f_ywk"),
                       (lambda: beam().shear(3e5, asw_s=1.0, gamma_s=NAN), "gamma_s"),
                       (lambda: beam().principal_tensile(1e5, n_ed=NAN), "n_ed")]:
        with pytest.raises(k.KorvalError) as raised:
            call()
        assert_names(raised.value, name)


def test_placement_rules_that_would_place_nan_bars_are_refused():
    # Each once made place_zone return NaN positions, which place_into appended.
    for make, name in [(lambda: k.PlacementRules(cover=-INF), "cover"),
                       (lambda: k.PlacementRules(link_dia=-INF), "link_dia"),
                       (lambda: k.DiameterCatalogue([-INF]), "diameters"),
                       (lambda: k.LitsSpec(3, INF), "layer_pitch")]:
        with pytest.raises(k.KorvalError) as raised:
            make()
        assert_names(raised.value, name)
    # A NaN diameter keeps its own refusal, where the zone is placed.
    spec = k.ZoneSpec(k.Disposition.Bottom, k.DiameterCatalogue([12.0, NAN]), B500, k.MemberKind.beam(300.0, 450.0))
    with pytest.raises(k.KorvalError, match="diameter catalogue holds a NaN diameter"):
        beam().place_into(spec, 1000.0)


def test_nan_coordinates_are_refused_when_given():
    # Each once made ultimate_bending return a NaN m_rd and biaxial an all-NaN polygon.
    for make, name in [(lambda: k.ConcreteSection([(0, 0), (NAN, 0), (300, 500), (0, 500)], C30), "outer"),
                       (lambda: beam().add_bar(NAN, 50, 100, B500), "x"),
                       (lambda: prestressed().add_tendon(150.0, NAN, 600.0, STRAND), "y"),
                       (lambda: k.PrestressState(1).set_xi_1(NAN), "xi_1")]:
        with pytest.raises(k.KorvalError) as raised:
            make()
        assert_names(raised.value, name)


def test_wall_stress_peak_skips_nan_samples_and_refuses_non_finite_loads():
    # Walls all on one axis: every bending stress is NaN, and the peak of no number is 0.
    strip = k.ThinWallSection([(0, 0), (100, 0), (200, 0)], [(0, 1, 10, 10), (1, 2, 10, 10)])
    assert strip.tau_t_max(mzz=1e6) == 0.0
    for value in (NAN, INF):
        with pytest.raises(k.KorvalError) as raised:
            box().tau_t_max(vy=value)
        assert_names(raised.value, "vy")


def test_reworded_errors():
    with pytest.raises(k.KorvalError) as raised:
        beam().ultimate_bending(theta=NAN)
    assert str(raised.value) == "unsupported operation: theta must be a finite value, got NaN"
    # A zone may name bars declared after it: the index is refused where the zone is used.
    section = beam()
    section.add_zone("z", [99])
    assert section.zones[0].bars == [99]
    with pytest.raises(k.KorvalError) as raised:
        section.size_reinforcement_zones([k.SizingTarget("t", 0.0, -1e8, 0.0)])
    assert str(raised.value) == 'unsupported operation: zone "z" names bar 99, but the section has 3 bars'
    for x in range(97):
        section.add_bar(10.0 + x, 30.0, 10.0, B500)
    assert section.size_reinforcement_zones([k.SizingTarget("t", 0.0, -1e8, 0.0)]).iterations >= 1


# --- Passing verdicts report finite figures

sections = st.builds(
    lambda width, height, cover, area, count: (width, height, cover, area, count),
    st.floats(150.0, 600.0), st.floats(200.0, 900.0), st.floats(30.0, 60.0), st.floats(50.0, 800.0),
    st.integers(2, 5))
actions = st.tuples(st.floats(-3e6, 1e6), st.floats(-5e8, 5e8), st.floats(-2e8, 2e8))


def random_beam(width, height, cover, area, count):
    section = k.ConcreteSection([(0.0, 0.0), (width, 0.0), (width, height), (0.0, height)], C30)
    step = (width - 2 * cover) / (count - 1)
    section.add_bar_array([(cover + i * step, cover) for i in range(count)], area, B500)
    section.add_bar_array([(cover, height - cover), (width - cover, height - cover)], area, B500)
    return section


def assert_finite_when_passing(result):
    if any(verdicts(result)):
        assert_finite_report(result)


@settings(max_examples=20, deadline=None, suppress_health_check=[HealthCheck.too_slow], database=None)
@given(sections, actions, st.floats(0.0, 5e5))
def test_passing_verdicts_report_finite_capacities_and_measures(geometry, action, v_ed):
    section = random_beam(*geometry)
    n, m_x, m_y = action
    checks = [
        lambda: section.sls_stress(n, m_x, m_y),
        lambda: section.crack_width_section(n, m_x, m_y),
        lambda: section.fatigue(n, m_x, m_y),
        lambda: section.shear(v_ed, n_ed=-n, asw_s=0.5, m_ed=abs(m_x)),
        lambda: section.principal_tensile(v_ed, n_ed=-n),
        lambda: section.pivot3(n=n),
    ]
    for check in checks:
        try:
            result = check()
        except k.KorvalError:
            continue
        assert_finite_when_passing(result)
    sollicitation = k.Sollicitation("t")
    sollicitation.add_action("G", n=n, m_x=m_x, m_y=m_y)
    sollicitation.add_action("G", n=n, m_x=m_x, m_y=m_y, limit_state="els_char", label="S")
    try:
        result = section.justify(sollicitation, n_points=12)
    except k.KorvalError:
        return
    for verdict in result.verdicts:
        assert_finite_when_passing(verdict)


# --- Degenerate outlines and wall graphs

# Outlines that bound no area, or bound it only by crossing themselves. The section
# integrates its contours as given, so each is refused as `Geometry` refuses it; a
# bowtie, which a Geometry fills, is refused as crossing itself.
DEGENERATE_CONTOURS = [
    pytest.param([], id="empty"),
    pytest.param([(0.0, 0.0)], id="one point"),
    pytest.param([(0.0, 0.0), (300.0, 500.0)], id="two points"),
    pytest.param([(0.0, 0.0), (150.0, 0.0), (300.0, 0.0)], id="collinear"),
    pytest.param([(5.0, 5.0)] * 4, id="one point repeated"),
    pytest.param([(0.0, 0.0), (1e-300, 0.0), (1e-300, 1e-300), (0.0, 1e-300)], id="1e-300 across"),
    pytest.param([(0.0, 0.0), (300.0, 500.0), (300.0, 0.0), (0.0, 500.0)], id="bowtie"),
    pytest.param([(0.0, 0.0), (200.0, 0.0), (100.0, 100.0), (0.0, 100.0), (200.0, 100.0)], id="bowtie of five"),
]


def geometry_refusal(contour):
    """Geometry's own refusal of a contour, or None when it accepts it."""
    try:
        k.Geometry([contour])
    except k.KorvalError as error:
        return str(error)
    return None


@pytest.mark.parametrize("contour", DEGENERATE_CONTOURS)
@pytest.mark.parametrize("name, build", [
    ("outer", lambda contour: k.ConcreteSection(contour, C30)),
    ("hole", lambda contour: beam().add_hole(contour)),
    ("polygon", lambda contour: beam().add_region(contour, C30)),
])
def test_degenerate_contours_are_refused_as_geometry_refuses_them(contour, name, build):
    # Once: gross_properties (0, nan, ...), pivot3().eps_centroid NaN.
    with pytest.raises(k.KorvalError) as raised:
        build(contour)
    text = str(raised.value)
    said = geometry_refusal(contour)
    if said is None:
        assert text == f"degenerate polygon: {name}: contour crosses itself"
    else:
        kind, detail = said.split(": ", 1)
        assert text == f"{kind}: {name}: {detail}"


HOLES = [
    # Once 150,000 -> 145,000 mm^2 and a centroid moved for a void off the section.
    ("outside the outline", [(400.0, 0.0), (500.0, 0.0), (500.0, 50.0), (400.0, 50.0)],
     "the void is not inside the outline"),
    ("across the outline", [(250.0, 200.0), (350.0, 200.0), (350.0, 300.0), (250.0, 300.0)],
     "the void is not inside the outline"),
    # Once gross_properties (0, nan, nan, nan, nan, nan).
    ("equal to the outline", RECT, "the voids leave no concrete"),
    ("equal to the outline, clockwise", RECT[::-1], "the voids leave no concrete"),
]


@pytest.mark.parametrize("hole, detail", [pytest.param(h, d, id=i) for i, h, d in HOLES])
def test_voids_off_the_concrete_are_refused_and_leave_the_section_unchanged(hole, detail):
    section = beam()
    before = section.gross_properties()
    with pytest.raises(k.KorvalError) as raised:
        section.add_hole(hole)
    assert str(raised.value) == f"degenerate polygon: hole: {detail}"
    assert section.holes == [] and section.gross_properties() == before


def test_voids_that_overlap_are_refused():
    section = beam()
    section.add_hole([(100.0, 200.0), (200.0, 200.0), (200.0, 300.0), (100.0, 300.0)])
    with pytest.raises(k.KorvalError) as raised:
        section.add_hole([(150.0, 250.0), (250.0, 250.0), (250.0, 350.0), (150.0, 350.0)])
    assert str(raised.value) == "degenerate polygon: hole: the void overlaps hole 0"
    # Side by side, a shared edge, and two halves of the outline are voids enough.
    section.add_hole([(200.0, 200.0), (250.0, 200.0), (250.0, 300.0), (200.0, 300.0)])
    notched = k.ConcreteSection(RECT, C30)
    notched.add_hole([(0.0, 0.0), (100.0, 0.0), (100.0, 100.0), (0.0, 100.0)])
    notched.add_hole([(0.0, 250.0), (300.0, 250.0), (300.0, 500.0), (0.0, 500.0)])
    assert notched.gross_properties()[0] == 150000.0 - 10000.0 - 75000.0


def test_valid_contours_keep_their_figures():
    section = k.ConcreteSection(RECT[::-1] + [RECT[-1]], C30)  # clockwise, closing vertex repeated
    section.add_hole([(100.0, 100.0), (200.0, 100.0), (200.0, 200.0), (100.0, 200.0)])
    area, cx, cy, *_ = section.gross_properties()
    assert (area, cx, cy) == (140000.0, 150.0, 250.0 + 10000.0 * 100.0 / 140000.0)
    far = k.ConcreteSection([(x + 1e7, y - 3e6) for x, y in RECT], C30)
    far.add_hole([(1e7 + 100.0, -3e6 + 100.0), (1e7 + 200.0, -3e6 + 100.0), (1e7 + 200.0, -3e6 + 200.0)])
    assert far.gross_properties()[0] == pytest.approx(150000.0 - 5000.0, rel=1e-12)


def straight_results(section):
    result = section.analyze()
    return [*result.a_red, result.i_omega]


@pytest.mark.parametrize("value", NON_FINITE)
@pytest.mark.parametrize("name, build", [
    ("nodes", lambda v: k.ThinWallSection([(0.0, 0.0), (v, 0.0), (100.0, 100.0)],
                                          [(0, 1, 10.0, 10.0), (1, 2, 10.0, 10.0)])),
    ("contour", lambda v: k.ThinWallSection.from_contour([(0.0, 0.0), (100.0, 0.0), (100.0, v), (0.0, 10.0)],
                                                         [(0, 1, 2, 3)])),
    ("contour", lambda v: k.ThinWallSection.from_morphologie([(0.0, 0.0), (100.0, 0.0), (100.0, 10.0), (v, 10.0)],
                                                             [[0, 3], [1, 2]], [(0, 1)])),
])
def test_non_finite_wall_coordinates_are_refused_naming_them(name, build, value):
    # Once kept, to fail later with "degenerate twist (eta ~ 0)", which names nothing.
    with pytest.raises(k.KorvalError) as raised:
        build(value)
    assert_names(raised.value, name)


SQUARE_NODES = [(0.0, 0.0), (100.0, 0.0), (100.0, 100.0), (0.0, 100.0)]
BAR_QUAD = [(0.0, 0.0), (100.0, 0.0), (100.0, 10.0), (0.0, 10.0)]
INVALID_GRAPHS = [
    ("two walls on the same nodes", lambda: k.ThinWallSection([(0.0, 0.0), (100.0, 0.0)],
                                                              [(0, 1, 10, 10), (0, 1, 10, 10)]),
     "walls 0 and 1 join the same two nodes"),
    ("the same nodes both ways", lambda: k.ThinWallSection([(0.0, 0.0), (100.0, 0.0), (200.0, 0.0)],
                                                           [(0, 1, 10, 10), (1, 2, 10, 10), (2, 1, 8, 8)]),
     "walls 1 and 2 join the same two nodes"),
    ("collinear walls overlapping", lambda: k.ThinWallSection([(0.0, 0.0), (100.0, 0.0), (50.0, 0.0), (150.0, 0.0)],
                                                              [(0, 1, 10, 10), (2, 3, 10, 10), (1, 2, 10, 10)]),
     "walls 0 and 1 overlap"),
    ("a wall along part of another", lambda: k.ThinWallSection([(0.0, 0.0), (0.0, 100.0), (0.0, 50.0)],
                                                               [(2, 1, 10, 10), (0, 1, 10, 10)]),
     "walls 0 and 1 overlap"),
    ("a slanted wall inside another", lambda: k.ThinWallSection(
        [(0.0, 0.0), (90.0, 120.0), (30.0, 40.0), (60.0, 80.0)], [(0, 1, 10, 10), (2, 3, 10, 10), (1, 3, 10, 10)]),
     "walls 0 and 1 overlap"),
    ("a from_contour branch given twice", lambda: k.ThinWallSection.from_contour(BAR_QUAD, [(0, 1, 2, 3), (2, 3, 0, 1)]),
     "walls 0 and 1 join the same two nodes"),
    ("a bowtie from_contour branch", lambda: k.ThinWallSection.from_contour(
        [(0.0, 0.0), (100.0, 10.0), (100.0, 0.0), (0.0, 10.0)], [(0, 1, 2, 3)]),
     "ligne moyenne indeterminee: branch 0 crosses itself (its faces cross)"),
    ("a bowtie branch in an angle", lambda: k.ThinWallSection.from_contour(
        [(0, 0), (100, 0), (100, 10), (10, 10), (10, 100), (0, 100)], [(0, 2, 1, 3), (3, 4, 5, 0)]),
     "ligne moyenne indeterminee: branch 0 crosses itself (its faces cross)"),
]


@pytest.mark.parametrize("build, detail", [pytest.param(b, d, id=i) for i, b, d in INVALID_GRAPHS])
def test_walls_laid_over_each_other_are_invalid_graphs_naming_them(build, detail):
    # Once analyze() gave NaN a_red and i_omega: every wall on one line.
    with pytest.raises(k.KorvalError) as raised:
        build()
    assert str(raised.value) == "invalid wall graph: " + detail


def test_walls_that_only_meet_or_cross_still_build():
    # A straight wall, and walls end to end along one line, keep their NaN: the
    # strip has no second moment across it.
    single = k.ThinWallSection([(0.0, 0.0), (100.0, 0.0)], [(0, 1, 10.0, 10.0)])
    chain = k.ThinWallSection([(0.0, 0.0), (100.0, 0.0), (200.0, 0.0)], [(0, 1, 10, 10), (1, 2, 10, 10)])
    for section in (single, chain):
        assert all(math.isnan(x) for x in straight_results(section))
    # Off a straight line, walls laid over each other are a plate and its doubler.
    doubled = k.ThinWallSection(SQUARE_NODES, [(0, 1, 10, 10), (1, 2, 10, 10), (2, 3, 10, 10), (3, 0, 10, 10),
                                               (2, 1, 8, 8)])
    along = k.ThinWallSection([(0.0, 0.0), (100.0, 0.0), (50.0, 0.0), (50.0, 80.0)],
                              [(0, 1, 10, 10), (0, 2, 10, 10), (2, 3, 10, 10)])
    # Walls crossing without a node, parallel walls close together, and a box.
    crossing = k.ThinWallSection([(0.0, 0.0), (100.0, 100.0), (0.0, 100.0), (100.0, 0.0)],
                                 [(0, 1, 10, 10), (2, 3, 10, 10), (1, 2, 10, 10)])
    parallel = k.ThinWallSection([(0.0, 0.0), (100.0, 0.0), (100.0, 1.0), (0.0, 1.0)],
                                 [(0, 1, 1, 1), (1, 2, 1, 1), (2, 3, 1, 1)])
    for section in (doubled, along, crossing, parallel, box()):
        assert_finite_report(section.analyze())


MESH_SIZES = [
    ("Section.analyze", lambda v: k.Section(k.Geometry([RECT])).analyze(v), "mesh_size"),
    ("Section.analyze_adaptive", lambda v: k.Section(k.Geometry([RECT])).analyze_adaptive(v), "initial_mesh_size"),
    ("Section.warping_regions", lambda v: k.Section(k.Geometry([RECT])).warping_regions(v), "mesh_size"),
    ("Section.torsion_constant", lambda v: k.Section(k.Geometry([RECT])).torsion_constant(v), "mesh_size"),
    ("CompositeSection.analyze", lambda v: composite().analyze([v]), "region_mesh_sizes"),
    ("CompositeSection.warping", lambda v: composite().warping([v]), "region_mesh_sizes"),
]


def composite():
    return k.CompositeSection(k.CompoundGeometry([k.MaterialRegion(k.Geometry([RECT]), STEEL)]))


@pytest.mark.parametrize("call, name, value", [pytest.param(c, n, v, id=f"{label} = {v}")
                                               for label, c, n in MESH_SIZES for v in NON_FINITE + [0.0, -1.0]])
def test_mesh_sizes_that_no_element_can_meet_are_refused_naming_them(call, name, value):
    # Once analyze(0.0) and analyze(-1.0) ran the refinement to its cap, failing with
    # "mesh refinement did not converge ... max_area=-1".
    with pytest.raises(k.KorvalError) as raised:
        call(value)
    assert str(raised.value).startswith(f"unsupported operation: {name} must be a finite positive value, got ")


# --- Service laws in ultimate analyses

SERVICE_LAWS = [
    ("with_creep", lambda c: c.with_creep(1.0)),
    ("with_modular_ratio", lambda c: c.with_modular_ratio(15.0)),
    ("with_aged_modulus", lambda c: c.with_aged_modulus(0.25, 7.0)),
    ("with_creep_ponderation", lambda c: c.with_creep_ponderation(2.0)),
    # Modifiers that keep the law keep its maker.
    ("with_creep", lambda c: c.with_creep(2.0).with_aged_strength(0.25, 10.0).with_confinement(1.0)),
]


def service_beam(concrete):
    section = k.ConcreteSection(RECT, concrete)
    section.add_bar_array([(50.0, 50.0), (150.0, 50.0), (250.0, 50.0)], 314.16, B500)
    section.add_tendon(150.0, 100.0, 600.0, STRAND)
    section.add_zone("bottom", [0, 1, 2])
    return section


def uls_deck():
    sollicitation = k.Sollicitation("t")
    sollicitation.add_action("G", m_x=-1e8)
    return sollicitation


ULTIMATE = [
    ("ultimate_bending", lambda s: s.ultimate_bending()),
    ("moment_interaction", lambda s: s.moment_interaction(n_points=4)),
    ("bounded_strain_interaction", lambda s: s.bounded_strain_interaction(n_points=4)),
    ("biaxial", lambda s: s.biaxial(0.0, n_points=8)),
    ("moment_curvature", lambda s: s.moment_curvature(steps=4)),
    ("pivot3", lambda s: s.pivot3()),
    ("brittle_failure", lambda s: s.brittle_failure(STATE)),
    ("justify", lambda s: s.justify(uls_deck(), n_points=8)),
    ("justify_total_prestress", lambda s: s.justify_total_prestress(uls_deck(), STATE, (0.0, 0.0, 0.0))),
    ("size_reinforcement", lambda s: s.size_reinforcement(0.0, -1e8, 0.0)),
    ("size_reinforcement_zones", lambda s: s.size_reinforcement_zones([k.SizingTarget("t", 0.0, -1e8, 0.0)])),
]


@pytest.mark.parametrize("maker, make", [pytest.param(m, f, id=f"{m} {i}") for i, (m, f) in enumerate(SERVICE_LAWS)])
@pytest.mark.parametrize("analysis", [pytest.param(a, id=label) for label, a in ULTIMATE])
def test_ultimate_analyses_refuse_a_service_law_naming_its_maker(maker, make, analysis):
    # Once ultimate_bending().m_rd 766.1 kNm with with_creep(1.0), 526.7 with phi = 2,
    # against 170.0 for the same beam of eurocode(30).
    with pytest.raises(k.KorvalError) as raised:
        analysis(service_beam(make(C30)))
    assert str(raised.value) == (f"unsupported operation: the section's concrete has a service law (the linear law "
                                 f"made by {maker}): an ultimate analysis needs an ultimate law")


def test_a_service_law_in_a_nested_region_is_refused_too():
    section = beam()
    section.add_region([(0.0, 400.0), (300.0, 400.0), (300.0, 500.0), (0.0, 500.0)], C30.with_modular_ratio(5.0))
    with pytest.raises(k.KorvalError) as raised:
        section.ultimate_bending()
    assert str(raised.value) == ("unsupported operation: the concrete of region 0 has a service law (the linear law "
                                 "made by with_modular_ratio): an ultimate analysis needs an ultimate law")


def test_service_analyses_keep_accepting_a_service_law():
    crept = C30.with_creep(1.0)
    section = service_beam(crept)
    # The linear law: the axial force of a uniform strain is E_c,eff A eps.
    n, _, _ = k.ConcreteSection(RECT, crept).section_forces(-0.0001, 0.0, 0.0)
    assert n == pytest.approx(-0.0001 * crept.e_cm * 150000.0, rel=1e-12)
    for result in (section.sls_stress(0.0, -5e7, 0.0), section.elastic_cracked_stress(0.0, -5e7, 0.0),
                   section.elastic_uncracked_stress(0.0, -5e7, 0.0), section.nonlinear_stress(0.0, -5e7, 0.0),
                   section.crack_width_section(0.0, -5e7, 0.0), section.fatigue(0.0, -5e7, 0.0)):
        assert_finite_report(result)
    service = k.Sollicitation("t")
    service.add_action("G", m_x=-5e7, limit_state="els_char")
    assert all(v.equilibrium for v in section.justify(service).verdicts)
    # A law chosen by name is the caller's choice: the linear moment-curvature
    # curve of a service section stays available.
    assert_finite_report(k.ConcreteSection(RECT, k.ConcreteMaterial.eurocode(30.0, law="service")).moment_curvature(
        steps=4))
    assert beam().ultimate_bending().m_rd / 1e6 == pytest.approx(170.018, abs=1e-3)
