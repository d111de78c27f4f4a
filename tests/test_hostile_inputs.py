"""Hostile numbers given to the concrete, design and thin-wall classes: each one is
refused with an error that names the argument, or gives a result whose every number
is finite. A number that is not finite never comes back as a passing verdict."""

import decimal
import functools
import math
import pathlib
import re
import tempfile

import numpy as np
import pytest
from hypothesis import HealthCheck, given, settings
from hypothesis import strategies as st

import korval._korval as k
from stress_blocks import E_S, GAMMA_S, yielded_steel_capacity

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
    """A beam: three 20 mm bars 50 mm above the soffit."""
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
# "positive" also zero, "fraction" what lies outside [0, 1], "weight" outside (0, 1]).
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
    ("TimeDependent rh", lambda v: k.TimeDependent(30.0, rh=v), "rh", "positive"),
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
    ("add_tendon area", lambda v: beam().add_tendon(150.0, 100.0, v, STRAND), "area", "non-negative"),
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
    ("add_action rho", lambda v: deck(m_x=-1e7, rho=v), "rho", "fraction"),
    ("set_ponderation", lambda v: k.Sollicitation("t").set_ponderation("elu", "G", 1.0, v), "defavorable",
     "non-negative"),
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
    ("PrestressState.uniform tension", lambda v: k.PrestressState.uniform(2, v, 1.0), "tension", "non-negative"),
    ("PrestressState.uniform rho", lambda v: k.PrestressState.uniform(2, 1000.0, v), "rho", "fraction"),
    ("PrestressState.set", lambda v: k.PrestressState(1).set(0, v, 1.0), "tension", "non-negative"),
    ("PrestressState.set rho", lambda v: k.PrestressState(1).set(0, 1000.0, v), "rho", "fraction"),
    ("PrestressState.set_xi_1", lambda v: k.PrestressState(1).set_xi_1(v), "xi_1", "weight"),
    ("PrestressState.scaled", lambda v: STATE.scaled(v), "r", "non-negative"),
    ("PrestressState.dispersion_bounds", lambda v: STATE.dispersion_bounds(r_inf=v), "r_inf", "non-negative"),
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

OUTSIDE = {"finite": [], "non-negative": [-1.0], "positive": [-1.0, 0.0], "fraction": [-1.0, 1.5],
           "weight": [-1.0, 0.0, 1.5]}


def plain(value):
    """A number as refusals print it: the shortest decimal that reads back, without an
    exponent or a trailing ".0"; NaN, inf and -inf."""
    if math.isnan(value):
        return "NaN"
    if math.isinf(value):
        return "inf" if value > 0 else "-inf"
    text = format(decimal.Decimal(repr(value)), "f")
    return text[:-2] if text.endswith(".0") else text


DOMAIN_WORDS = {
    "finite": "a finite value", "non-negative": "a finite non-negative value", "positive": "a finite positive value",
    "fraction": "a value in [0, 1]", "weight": "a value in (0, 1]", "age": "a non-negative value (inf allowed)",
    "size": "a positive value (inf allowed)", "strain": "a number",
}
# A NaN that a check of the row's own catches before the domain check can.
NAN_REFUSALS = {
    "PiecewiseCubic breaks": "PiecewiseCubic break-points must be strictly increasing",
    "PiecewiseCubic eps_min": "PiecewiseCubic needs eps_max > eps_min",
    "DiameterCatalogue": "diameter catalogue holds a NaN diameter",
}


def refusal(label, name, domain, value):
    """The message (a regular expression) that refuses `value` at the row `label`: the
    argument, or the quantity that ends with its name, the domain it lies outside and the
    value itself, so that no other refusal passes for it."""
    said = re.escape(plain(value))
    if math.isnan(value) and label in NAN_REFUSALS:
        return rf"(?m)^unsupported operation: {re.escape(NAN_REFUSALS[label])}$"
    if label in ("size_reinforcement m_x", "size_reinforcement n"):  # the target's own words
        quantity = "target moment" if name == "target moment" else "target axial force n"
        return rf"(?m)^unsupported operation: size_reinforcement: the {quantity} is " + (
            "not a number$" if math.isnan(value) else "infinite$")
    if name.startswith("cot_"):
        return (rf"(?m)^unsupported operation: {name} must be finite, for an angle strictly between 0 and 180 "
                rf"degrees, got {said}$")
    if domain == "humidity":
        above = math.isfinite(value) and value > 100.0
        words = "a relative humidity of at most 100 percent" if above else DOMAIN_WORDS["positive"]
    else:
        words = DOMAIN_WORDS[domain]
    return rf"(?m)^unsupported operation: .*{re.escape(name)}.* must be {re.escape(words)}, got {said}$"


ROWS = [pytest.param(call, name, value, refusal(label, name, domain, value), id=f"{label} = {value}")
        for label, call, name, domain in CALLS for value in NON_FINITE + OUTSIDE[domain]]

# Values inside an argument's domain that a rule of their own still refuses: steel
# placed off the concrete, a tendon lying along the section, a curve whose breaks or
# limits do not increase, a drawing scaled to a point, an age the strength law cannot
# take. Any other row refuses nothing in its domain.
OFF_THE_CONCRETE = r"^point outside section domain: (bar|tendon) \d+ at \(.*\) lies outside the outline$"
ALONG_THE_SECTION = r"^unsupported operation: alpha_y\^2 \+ alpha_z\^2 must be below 1, got 1 \(alpha_y .*\)$"
SCALED_TO_A_POINT = r"^degenerate polygon: contour has 1 distinct vertices \(minimum 3\)$"
OWN_RULES = {
    **dict.fromkeys(["add_bar x", "add_bar y", "add_bar_array", "add_bar_array_dia", "add_tendon x", "add_tendon_array",
                     "add_bar_dia x", "add_bar_dia y", "add_tendon y"], OFF_THE_CONCRETE),
    "add_tendon alpha_y": ALONG_THE_SECTION, "add_tendon alpha_z": ALONG_THE_SECTION,
    "PiecewiseCubic breaks": r"^unsupported operation: PiecewiseCubic break-points must be strictly increasing$",
    "PiecewiseCubic eps_min": r"^unsupported operation: PiecewiseCubic needs eps_max > eps_min$",
    "import_dxf unit_scale": SCALED_TO_A_POINT, "import_dxf_composite unit_scale": SCALED_TO_A_POINT,
    "with_aged_strength t": r"^unsupported operation: concrete age t = 0 days is too young for the strength law: ",
}
# Negative and zero values of the arguments whose domain lets them in still give
# finite results.
ACCEPTED = [pytest.param(call, value, OWN_RULES.get(label), id=f"{label} = {value}")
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


@pytest.mark.parametrize("call, name, value, reason", ROWS)
def test_a_number_outside_its_domain_is_refused_naming_the_argument(call, name, value, reason):
    with pytest.raises(k.KorvalError, match=reason) as raised:
        result = call(value)
        # Reached only when nothing was raised: the result must not pass for valid.
        assert not any(verdicts(result)), result
    assert_names(raised.value, name)


def assert_finite_or_refused_by_its_own_rule(call, value, rule):
    """`call(value)` reports finite figures, or is refused by `rule`, the row's own rule
    (a domain refusal would be a wrong domain)."""
    try:
        result = call(value)
    except k.KorvalError as error:
        assert rule is not None and re.search(rule, str(error)), str(error)
        return
    assert_finite_report(result)


@pytest.mark.parametrize("call, value, rule", ACCEPTED)
def test_negative_and_zero_values_give_finite_results_or_named_refusals(call, value, rule):
    assert_finite_or_refused_by_its_own_rule(call, value, rule)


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
    with pytest.raises(TypeError, match="(?m)^must be real number, not str$") as raised:
        beam().sls_stress(0.0, "1", 0.0)
    assert raised.value.__notes__ == ["while processing 'm_x'"]


# --- Hostile probes and the figures they once gave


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
        assert str(raised.value) == f"unsupported operation: {name} must be a finite value, got inf"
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
    for make, name, value in [(lambda: k.ConcreteMaterial.eurocode(NAN), "f_ck", "NaN"),
                              (lambda: k.ConcreteMaterial.eurocode(-30.0), "f_ck", "-30"),
                              (lambda: k.SteelMaterial.eurocode(NAN), "f_yk", "NaN")]:
        with pytest.raises(k.KorvalError) as raised:
            make()
        assert str(raised.value) == f"unsupported operation: {name} must be a finite positive value, got {value}"
    section = beam()
    assert section.ultimate_bending().m_rd == pytest.approx(beam_capacity(), rel=1e-9)
    assert section.ultimate_bending().n == pytest.approx(0.0, abs=1e-3)
    assert section.size_reinforcement(0.0, -5e8, 0.0).total == pytest.approx(6164.81, abs=0.01)


@pytest.mark.parametrize("law", ["bilinear", "inclined"])
def test_strand_stress_at_infinite_strain_is_the_top_branch(law):
    strand = k.StrandMaterial.eurocode(1640.0, 1860.0, law=law)
    top = strand.stress(INF)
    if law == "bilinear":
        assert top == pytest.approx(1426.1, abs=0.05) and top == 1640.0 / 1.15
    else:
        assert top == INF
    assert strand.stress(-INF) == -top
    with pytest.raises(k.KorvalError, match="^unsupported operation: eps must be a number, got NaN"):
        strand.stress(NAN)


def test_a_nan_tension_no_longer_acts_as_full_prestress():
    # PrestressState.uniform(2, nan, 1.0) once equalled a tension of 1e300 (the f_pd
    # plateau) and passed principal_tensile_prestressed and brittle_failure.
    with pytest.raises(k.KorvalError) as raised:
        k.PrestressState.uniform(2, NAN, 1.0)
    assert str(raised.value) == "unsupported operation: tension must be a finite non-negative value, got NaN"
    with pytest.raises(k.KorvalError, match="^unsupported operation: r must be a finite non-negative value, got inf"):
        STATE.scaled(INF)
    with pytest.raises(k.KorvalError) as raised:
        k.PrestressState(1).set_xi_1(NAN)
    assert str(raised.value) == "unsupported operation: xi_1 must be a value in (0, 1], got NaN"


def test_nan_shear_inputs_are_refused_instead_of_passing():
    # shear(3e5, asw_s=nan) once passed with v_rd_s NaN; principal_tensile(n_ed=nan) passed.
    for call, name, domain in [(lambda: beam().shear(3e5, asw_s=NAN), "asw_s", "non-negative"),
                               (lambda: beam().shear(3e5, asw_s=1.0, f_ywk=NAN), "f_ywk", "positive"),
                               (lambda: beam().shear(3e5, asw_s=1.0, gamma_s=NAN), "gamma_s", "positive"),
                               (lambda: beam().principal_tensile(1e5, n_ed=NAN), "n_ed", "finite")]:
        with pytest.raises(k.KorvalError) as raised:
            call()
        assert str(raised.value) == f"unsupported operation: {name} must be {DOMAIN_WORDS[domain]}, got NaN"


def test_placement_rules_that_would_place_nan_bars_are_refused():
    # Each once made place_zone return NaN positions, which place_into appended.
    for make, said in [(lambda: k.PlacementRules(cover=-INF), "cover must be a finite non-negative value, got -inf"),
                       (lambda: k.PlacementRules(link_dia=-INF),
                        "link_dia must be a finite non-negative value, got -inf"),
                       (lambda: k.DiameterCatalogue([-INF]), "diameters must be a finite positive value, got -inf"),
                       (lambda: k.LitsSpec(3, INF), "layer_pitch must be a finite non-negative value, got inf")]:
        with pytest.raises(k.KorvalError) as raised:
            make()
        assert str(raised.value) == "unsupported operation: " + said
    # A NaN diameter keeps its own refusal, where the zone is placed.
    spec = k.ZoneSpec(k.Disposition.Bottom, k.DiameterCatalogue([12.0, NAN]), B500, k.MemberKind.beam(300.0, 450.0))
    with pytest.raises(k.KorvalError, match="diameter catalogue holds a NaN diameter"):
        beam().place_into(spec, 1000.0)


def test_nan_coordinates_are_refused_when_given():
    # Each once made ultimate_bending return a NaN m_rd and biaxial an all-NaN polygon.
    for make, said in [(lambda: k.ConcreteSection([(0, 0), (NAN, 0), (300, 500), (0, 500)], C30),
                        "outer must be a finite value"),
                       (lambda: beam().add_bar(NAN, 50, 100, B500), "x must be a finite value"),
                       (lambda: prestressed().add_tendon(150.0, NAN, 600.0, STRAND), "y must be a finite value"),
                       (lambda: k.PrestressState(1).set_xi_1(NAN), "xi_1 must be a value in (0, 1]")]:
        with pytest.raises(k.KorvalError) as raised:
            make()
        assert str(raised.value) == f"unsupported operation: {said}, got NaN"


def test_wall_stress_peak_skips_nan_samples_and_refuses_non_finite_loads():
    # Walls all on one axis, whose every bending stress was NaN and peak 0, are refused.
    with pytest.raises(k.KorvalError, match="all walls lie on one line"):
        k.ThinWallSection([(0, 0), (100, 0), (200, 0)], [(0, 1, 10, 10), (1, 2, 10, 10)])
    for value in (NAN, INF):
        with pytest.raises(k.KorvalError) as raised:
            box().tau_t_max(vy=value)
        assert str(raised.value) == f"unsupported operation: vy must be a finite value, got {plain(value)}"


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


# What a random beam may refuse, and why: a cracked section that cannot carry the action
# (the service stress states), an axial force beyond the section (pivot 3).
CANNOT_CARRY = (r"^singular warping system: (dense system is numerically singular|plane-section equilibrium did not "
                r"converge|equilibrium diverged \(non-finite deformation\)); the cracked section cannot carry the "
                r"action \(n, m_x, m_y\) = \(")
BEYOND_THE_SECTION = r"^singular warping system: ultimate bending: axial force outside the section capacity$"


def assert_refused_for(error, *reasons):
    assert any(re.search(reason, str(error)) for reason in reasons), str(error)


@settings(max_examples=20, deadline=None, suppress_health_check=[HealthCheck.too_slow], database=None)
@given(sections, actions, st.floats(0.0, 5e5))
def test_passing_verdicts_report_finite_capacities_and_measures(geometry, action, v_ed):
    section = random_beam(*geometry)
    n, m_x, m_y = action
    checks = [
        (lambda: section.sls_stress(n, m_x, m_y), CANNOT_CARRY),
        (lambda: section.crack_width_section(n, m_x, m_y), CANNOT_CARRY),
        (lambda: section.fatigue(n, m_x, m_y), CANNOT_CARRY),
        (lambda: section.shear(v_ed, n_ed=-n, asw_s=0.5, m_ed=abs(m_x)), None),
        (lambda: section.principal_tensile(v_ed, n_ed=-n), None),
        (lambda: section.pivot3(n=n), BEYOND_THE_SECTION),
    ]
    for check, reason in checks:
        try:
            result = check()
        except k.KorvalError as error:
            assert_refused_for(error, *[reason] if reason else [])
            continue
        assert_finite_when_passing(result)
    sollicitation = k.Sollicitation("t")
    sollicitation.add_action("G", n=n, m_x=m_x, m_y=m_y)
    sollicitation.add_action("G", n=n, m_x=m_x, m_y=m_y, limit_state="els_char", label="S")
    try:
        result = section.justify(sollicitation, n_points=12)
    except k.KorvalError as error:
        assert_refused_for(error, CANNOT_CARRY)  # the service combinations' stress states
        return
    for verdict in result.verdicts:
        assert_finite_when_passing(verdict)


# --- Formula functions, law evaluations, section data, prestress states and ages
#
# Domains beyond the table above: "age" (of a concrete's strength development)
# refuses NaN and negatives but takes +inf (the fully aged concrete), while the ages
# of the creep, shrinkage and loss models are finite ("non-negative"); "size" refuses
# NaN and values at or below 0 but takes +inf (a sealed member); "humidity" is
# (0, 100]; "strain" refuses only NaN, an infinite strain giving the law's limit.
REFUSED = {
    "finite": NON_FINITE, "non-negative": NON_FINITE + [-1.0], "positive": NON_FINITE + [-1.0, 0.0],
    "age": [NAN, -INF, -1.0], "size": [NAN, -INF, -1.0, 0.0], "humidity": NON_FINITE + [-1.0, 0.0, 100.5, 1e300],
    "strain": [NAN],
}
TAKEN = {
    "finite": [0.0, -1.0], "non-negative": [0.0], "positive": [], "age": [INF, 0.0], "size": [INF],
    "humidity": [100.0, 1e-3], "strain": [INF, -INF],
}
TIME = k.TimeDependent(30.0)
CUBIC = k.PiecewiseCubic([-0.0035, 0.0], [(0.0, 30000.0, 0.0, 0.0)], -0.0035, 0.0)


@functools.cache
def drawing():
    """A 100 x 50 rectangle on layer A, written by ezdxf."""
    import ezdxf

    path = pathlib.Path(tempfile.mkdtemp()) / "rectangle.dxf"
    document = ezdxf.new()
    document.modelspace().add_lwpolyline([(0, 0), (100, 0), (100, 50), (0, 50)], close=True,
                                         dxfattribs={"layer": "A"})
    document.saveas(path)
    return str(path)


def tendon_on_array(**options):
    section = beam()
    section.add_tendon_array([(100.0, 100.0), (200.0, 100.0)], 150.0, STRAND, **options)
    return section.net_properties()


def ducted(set_dia):
    section = prestressed()
    set_dia(section)
    return section.net_properties()


def with_argument(function, base, i, value):
    return function(*base[:i], value, *base[i + 1:])


def argument_rows(label, function, base, domains):
    """One row per argument of `function` with a domain: `base` with that argument
    replaced by the probed value."""
    names = [name.split("=")[0] for name in function.__text_signature__.strip("()").split(", ")]
    for i, domain in enumerate(domains):
        if domain is not None:
            yield f"{label} {names[i]}", functools.partial(with_argument, function, base, i), names[i], domain


NN, POS, FIN = "non-negative", "positive", "finite"
FORMULA_CALLS = [
    # Crack control
    *argument_rows("crack_width", k.crack_width, (250.0, 30.0, 16.0, 0.02, 2.9, 6.0, 200000.0, 0.4, 0.3),
                   [NN, NN, NN, POS, NN, NN, POS, NN, NN]),
    *argument_rows("simplified_crack", k.simplified_crack, (200.0, 0.3), [FIN, NN]),
    *argument_rows("crack_control_k", k.crack_control_k, (600.0,), [NN]),
    *argument_rows("crack_control_min_as", k.crack_control_min_as, (0.4, 1.0, 2.9, 1e5, 250.0), [NN, NN, NN, NN, FIN]),
    # Shear
    *argument_rows("v_rd_c", k.v_rd_c, (0.12, 1.6, 0.01, 30.0, 1.0, 300.0, 450.0, 0.15, 0.4),
                   [NN, NN, NN, POS, FIN, NN, NN, NN, NN]),
    *argument_rows("v_rd_s", k.v_rd_s, (0.8, 400.0, 435.0, 2.5, 0.0, 1.0), [NN, NN, POS, FIN, FIN, NN]),
    *argument_rows("v_rd_max", k.v_rd_max, (1.0, 300.0, 405.0, 0.528, 20.0, 2.5, 0.0), [NN, NN, NN, NN, POS, FIN, FIN]),
    # Prestress and effort helpers, DXF import
    *argument_rows("xi_1", k.xi_1, (0.5, 16.0, 12.0), [NN, NN, NN]),
    *argument_rows("relaxation_loss", k.relaxation_loss, ("2", 1395.0, 1860.0, 1000.0), [None, FIN, POS, FIN]),
    *argument_rows("transform_effort", k.transform_effort, (1e5, 1e7, 2e7, 10.0, 20.0, 0.3), [FIN] * 5 + [None]),
    ("import_dxf merge_tol", lambda v: k.import_dxf(drawing(), merge_tol=v), "merge_tol", "non-negative"),
    ("import_dxf unit_scale", lambda v: k.import_dxf(drawing(), unit_scale=v).area, "unit_scale", "finite"),
    ("import_dxf_composite merge_tol", lambda v: k.import_dxf_composite(drawing(), {"A": STEEL}, merge_tol=v),
     "merge_tol", "non-negative"),
    ("import_dxf_composite unit_scale", lambda v: k.import_dxf_composite(drawing(), {"A": STEEL}, unit_scale=v),
     "unit_scale", "finite"),
    ("PlacementRules.min_pitch", lambda v: k.PlacementRules().min_pitch(v), "phi", "non-negative"),
    ("ConcreteSection.rebar_area", lambda v: k.ConcreteSection.rebar_area(v), "dia", "non-negative"),
    # Law evaluations
    ("concrete stress", lambda v: C30.stress(v), "eps", "strain"),
    ("concrete tangent", lambda v: C30.tangent(v), "eps", "strain"),
    ("service concrete stress", lambda v: C30.with_creep(1.0).stress(v), "eps", "strain"),
    ("sargin stress", lambda v: k.ConcreteMaterial.eurocode(30.0, law="sargin").stress(v), "eps", "strain"),
    ("user curve stress", lambda v: CUBIC.stress(v), "eps", "strain"),
    ("user curve tangent", lambda v: CUBIC.tangent(v), "eps", "strain"),
    ("user concrete stress", lambda v: k.ConcreteMaterial.specifique(CUBIC).stress(v), "eps", "strain"),
    ("strand stress", lambda v: STRAND.stress(v), "eps", "strain"),
    ("inclined strand stress", lambda v: k.StrandMaterial.eurocode(1640.0, 1860.0, law="inclined").stress(v), "eps",
     "strain"),
    ("real strand stress", lambda v: k.StrandMaterial.eurocode(1640.0, 1860.0, law="real").stress(v), "eps",
     "strain"),
    ("structural steel stress", lambda v: S355.stress(v), "eps", "strain"),
]

# Every float argument of the shape and point generators: NaN and infinities are
# refused naming it (their signs are the generators' own affair).
LIBRARY_BASES = {
    "rectangular_section": (100.0, 50.0), "circular_section": (100.0, 16), "circular_section_by_area": (1000.0, 16),
    "elliptical_section": (100.0, 50.0, 16), "triangular_section": (100.0, 50.0),
    "cruciform_section": (100.0, 80.0, 10.0, 5.0, 4), "i_section": (200.0, 100.0, 10.0, 6.0, 8.0, 4),
    "channel_section": (200.0, 100.0, 10.0, 6.0, 8.0, 4), "tee_section": (200.0, 100.0, 10.0, 6.0, 8.0, 4),
    "i_section_asymmetric": (100.0, 10.0, 100.0, 100.0, 10.0, 10.0, 0.0, 0.0, 0.0, 0.0),
    "tee_encorbellement": (1000.0, 2000.0, 200.0, 250.0, 500.0, 0.0, 0.0),
    "angle_section": (100.0, 80.0, 8.0, 6.0, 3.0, 4), "rectangular_hollow_section": (100.0, 50.0, 5.0, 8.0, 4),
    "circular_hollow_section": (100.0, 5.0, 16), "elliptical_hollow_section": (100.0, 50.0, 5.0, 16),
    "cee_section": (100.0, 50.0, 10.0, 3.0, 5.0, 4), "zed_section": (100.0, 50.0, 40.0, 10.0, 3.0, 5.0, 4),
    "bulb_section": (100.0, 50.0, 8.0, 5.0, 4), "box_girder_section": (200.0, 300.0, 200.0, 20.0, 20.0, 10.0),
    "caisson_section": (2000.0, 10000.0, 250.0, 300.0, 2000.0, 400.0, 400.0, 200.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0,
                        0.0, 0.0, 0.0),
    "points_arc": (0.0, 0.0, 10.0, 0.0, 1.0, 4), "points_cercle": (0.0, 0.0, 10.0, 4),
}


def library_rows():
    for function, base in LIBRARY_BASES.items():
        domains = [FIN if isinstance(value, float) else None for value in base]
        yield from argument_rows(f"library.{function}", getattr(k.library, function), base, domains)
    for i, name in enumerate(["p0", "p1"]):
        call = functools.partial(lambda i, v: k.library.points_droite(*[(v, 1.0) if j == i else (0.0, 0.0)
                                                                         for j in range(2)], 3), i)
        yield f"library.points_droite {name}", call, name, FIN


DATA_CALLS = [
    # Bars: an area of 0 is a sizing placeholder.
    ("add_bar area", lambda v: beam().add_bar(50.0, 60.0, v, B500), "area", "non-negative"),
    ("add_bar_array area", lambda v: beam().add_bar_array([(50.0, 60.0)], v, B500), "area", "non-negative"),
    ("add_bar_dia x", lambda v: beam().add_bar_dia(v, 60.0, 12.0, B500), "x", "finite"),
    ("add_bar_dia y", lambda v: beam().add_bar_dia(50.0, v, 12.0, B500), "y", "finite"),
    ("add_bar_array_dia dia", lambda v: beam().add_bar_array_dia([(50.0, 60.0)], v, B500), "dia", "non-negative"),
    ("add_zone_band lo", lambda v: beam().add_zone_band("z", "y", v, 100.0), "lo", "any"),
    ("add_zone_band hi", lambda v: beam().add_zone_band("z", "y", 0.0, v), "hi", "any"),
    # Tendons
    ("add_tendon y", lambda v: beam().add_tendon(150.0, v, 600.0, STRAND), "y", "finite"),
    ("add_tendon alpha_z", lambda v: beam().add_tendon(150.0, 100.0, 600.0, STRAND, alpha_z=v), "alpha_z",
     "finite"),
    ("add_tendon duct_dia", lambda v: ducted(lambda s: s.add_tendon(100.0, 100.0, 150.0, STRAND, duct_dia=v)),
     "duct_dia", "non-negative"),
    ("add_tendon_array area", lambda v: beam().add_tendon_array([(150.0, 100.0)], v, STRAND), "area",
     "non-negative"),
    ("add_tendon_array duct_dia", lambda v: tendon_on_array(duct_dia=v), "duct_dia", "non-negative"),
    ("set_duct_dia", lambda v: ducted(lambda s: s.set_duct_dia(0, v)), "dia", "non-negative"),
    ("set_all_duct_dia", lambda v: ducted(lambda s: s.set_all_duct_dia(v)), "dia", "non-negative"),
    ("set_pile fck_star", lambda v: beam().set_pile(0.8, v), "fck_star", "positive"),
    # Prestress states and partial factors
    ("PrestressState.dispersion_bounds r_sup", lambda v: STATE.dispersion_bounds(r_sup=v), "r_sup",
     "non-negative"),
    ("set_ponderation favorable", lambda v: k.Sollicitation("t").set_ponderation("elu", "G", v, 1.35), "favorable",
     "non-negative"),
    ("add_action m_x", lambda v: deck(m_x=v), "m_x", "finite"),
]

AGE_CALLS = [
    ("TimeDependent rh humidity", lambda v: k.TimeDependent(30.0, rh=v).shrinkage(1e4, 7.0), "rh", "humidity"),
    ("TimeDependent h0", lambda v: k.TimeDependent(30.0, h0=v).creep_coefficient(1e4, 28.0), "h0", "size"),
    ("TimeDependent h0 shrinkage", lambda v: k.TimeDependent(30.0, h0=v).shrinkage(1e4, 7.0), "h0", "size"),
    ("from_mean_radius rh", lambda v: k.TimeDependent.from_mean_radius(30.0, v, 100.0).shrinkage(1e4, 7.0), "rh",
     "humidity"),
    ("from_mean_radius rayon_moyen",
     lambda v: k.TimeDependent.from_mean_radius(30.0, 70.0, v).creep_coefficient(1e4, 28.0), "rayon_moyen", "size"),
    ("from_area_perimeter area",
     lambda v: k.TimeDependent.from_area_perimeter(30.0, 70.0, v, 1000.0).creep_coefficient(1e4, 28.0), "area",
     "positive"),
    ("from_area_perimeter perimeter",
     lambda v: k.TimeDependent.from_area_perimeter(30.0, 70.0, 1e5, v).shrinkage(1e4, 7.0), "perimeter",
     "non-negative"),
    ("creep_coefficient t", lambda v: TIME.creep_coefficient(v, 28.0), "t", NN),
    ("creep_coefficient t0", lambda v: TIME.creep_coefficient(1e4, v), "t0", NN),
    ("shrinkage t", lambda v: TIME.shrinkage(v, 7.0), "t", NN),
    ("shrinkage ts", lambda v: TIME.shrinkage(1e4, v), "ts", NN),
    ("e_c_eff e_cm", lambda v: TIME.e_c_eff(v, 1e4, 28.0), "e_cm", "positive"),
    ("e_c_eff t", lambda v: TIME.e_c_eff(33000.0, v, 28.0), "t", NN),
    ("e_c_eff t0", lambda v: TIME.e_c_eff(33000.0, 1e4, v), "t0", NN),
    ("e_c_eff chi", lambda v: TIME.e_c_eff(33000.0, 1e4, 28.0, chi=v), "chi", "non-negative"),
    ("prestress_losses t", lambda v: prestressed().prestress_losses(STATE, TIME, v), "t", NN),
    ("prestress_losses t0", lambda v: prestressed().prestress_losses(STATE, TIME, 1e4, t0=v), "t0", NN),
    ("prestress_losses ts", lambda v: prestressed().prestress_losses(STATE, TIME, 1e4, ts=v), "ts", NN),
    ("after_losses t", lambda v: prestressed().after_losses(STATE, TIME, v).tension(0), "t", NN),
    ("after_losses t0", lambda v: prestressed().after_losses(STATE, TIME, 1e4, t0=v).tension(0), "t0", NN),
    ("after_losses ts", lambda v: prestressed().after_losses(STATE, TIME, 1e4, ts=v).tension(0), "ts", NN),
    ("phase_sequence ages", lambda v: [s.tension(0) for _, s in prestressed().phase_sequence(STATE, TIME, [28.0, v])],
     "ages", NN),
    ("phase_sequence t0", lambda v: [s.tension(0) for _, s in prestressed().phase_sequence(STATE, TIME, [1e4], t0=v)],
     "t0", NN),
    ("phase_sequence ts", lambda v: [s.tension(0) for _, s in prestressed().phase_sequence(STATE, TIME, [1e4], ts=v)],
     "ts", NN),
    ("aged_modulus t", lambda v: C30.aged_modulus(0.25, v), "t", "age"),
    ("with_aged_modulus t", lambda v: C30.with_aged_modulus(0.25, v).e_cm, "t", "age"),
    ("with_aged_strength t", lambda v: C30.with_aged_strength(0.25, v), "t", "age"),
    ("beta_cc s", lambda v: k.ConcreteMaterial.beta_cc(v, 7.0), "s", "non-negative"),
    ("beta_cc t", lambda v: k.ConcreteMaterial.beta_cc(0.25, v), "t", "age"),
    ("creep_ponderation_modulus t", lambda v: C30.creep_ponderation_modulus(2.0, t=v), "t", "age"),
    ("with_creep_ponderation t", lambda v: C30.with_creep_ponderation(2.0, t=v).e_cm, "t", "age"),
]

OWN_CALLS = FORMULA_CALLS + list(library_rows()) + DATA_CALLS + AGE_CALLS
OWN_ROWS = [pytest.param(call, name, value, refusal(label, name, domain, value), id=f"{label} = {value}")
            for label, call, name, domain in OWN_CALLS for value in REFUSED.get(domain, [])]
OWN_TAKEN = [pytest.param(call, value, OWN_RULES.get(label), id=f"{label} = {value}")
             for label, call, name, domain in OWN_CALLS if not label.startswith("library.")
             for value in TAKEN.get(domain, NON_FINITE)]


@pytest.mark.parametrize("call, name, value, reason", OWN_ROWS)
def test_formula_data_and_age_values_outside_their_domain_are_refused_naming_them(call, name, value, reason):
    test_a_number_outside_its_domain_is_refused_naming_the_argument(call, name, value, reason)


@pytest.mark.parametrize("call, value, rule", OWN_TAKEN)
def test_formula_data_and_age_values_inside_their_domain_give_finite_results(call, value, rule):
    # An infinite strain gives the law's limit: a plateau, or an infinity where the law
    # keeps rising; anything else reports finite figures, or a refusal of its own.
    try:
        result = call(value)
    except k.KorvalError as error:
        assert rule is not None and re.search(rule, str(error)), str(error)
        return
    if isinstance(result, float) and math.isinf(value) and math.isinf(result):
        return
    assert_finite_report(result)


# Probes, with the figures they once gave.


def state_entries(section):
    """Every entry of `section` that takes a prestress state, as calls of the state."""
    deck_p = deck(m_x=-1e7)
    return [
        lambda s: section.ultimate_bending(prestress=s), lambda s: section.moment_curvature(prestress=s, steps=4),
        lambda s: section.moment_interaction(n_points=4, prestress=s), lambda s: section.biaxial(0.0, 8, prestress=s),
        lambda s: section.prestress_isostatic_action(s), lambda s: section.decompose_total_prestress(s, (0, 0, 0)),
        lambda s: section.nonlinear_stress(0.0, -1e7, 0.0, prestress=s),
        lambda s: section.elastic_cracked_stress(0.0, -1e7, 0.0, prestress=s),
        lambda s: section.elastic_uncracked_stress(0.0, -1e7, 0.0, prestress=s),
        lambda s: section.brittle_failure(s), lambda s: section.fatigue(0.0, -1e7, 0.0, prestress=s),
        lambda s: section.cover_zone(0.0, -1e7, 0.0, s), lambda s: section.pivot3(prestress=s),
        lambda s: section.prestress_losses(s, TIME, 1e4), lambda s: section.after_losses(s, TIME, 1e4),
        lambda s: section.phase_sequence(s, TIME, [1e4]), lambda s: section.phase_sequence(s, TIME, []),
        lambda s: section.shear_prestressed(1e5, s), lambda s: section.principal_tensile_prestressed(1e5, s),
        lambda s: section.justify(deck_p, prestress=s), lambda s: section.justify_total_prestress(deck_p, s, (0, 0, 0)),
        lambda s: section.size_reinforcement(0.0, -1e8, 0.0, prestress=s),
        lambda s: zoned(section).size_reinforcement_zones([k.SizingTarget("t", 0.0, -1e8, 0.0)], prestress=s),
    ]


def test_a_state_meets_a_section_with_one_entry_per_tendon_at_every_entry():
    # States of 5 or 0 entries on a one-tendon section were used silently.
    entries = state_entries(prestressed())
    for count in (5, 0):
        state = k.PrestressState.uniform(count, 1000.0, 1.0)
        for entry in entries:
            with pytest.raises(k.KorvalError) as raised:
                entry(state)
            assert str(raised.value) == (f"unsupported operation: prestress state has {count} tendon entries, but the "
                                         "section has 1 tendon")
    for entry in entries:
        entry(STATE)  # one entry: accepted


def test_a_tension_beyond_its_strands_strength_is_refused_at_every_entry():
    # A tension of 1e4 or 1e300 MPa was capped at f_pd without a word: the isostatic
    # action of 700 mm^2 read the same as at f_pd, and the relaxation loss was NaN.
    section = prestressed()
    section.add_tendon(150.0, 400.0, 300.0, k.StrandMaterial.eurocode(1500.0, 1770.0))
    entries = state_entries(section)
    weaker_beyond = k.PrestressState(2)
    weaker_beyond.set(0, 1000.0, 1.0)
    weaker_beyond.set(1, 1800.0, 1.0)  # below the first strand's f_pk, above its own
    for state, refusal in [
        (weaker_beyond, "tendon 1 to 1800 MPa, above its strand's f_pk 1770 MPa"),
        (k.PrestressState.uniform(2, 1e4, 1.0), "tendon 0 to 10000 MPa, above its strand's f_pk 1860 MPa"),
        (k.PrestressState.uniform(2, 1e300, 1.0), "tendon 0 to 1" + "0" * 300 + " MPa, above its strand's f_pk"),
    ]:
        for entry in entries:
            with pytest.raises(k.KorvalError) as raised:
                entry(state)
            assert str(raised.value).startswith(f"unsupported operation: prestress state tensions {refusal}")
    at_strength = k.PrestressState(2)
    at_strength.set(0, 1860.0, 1.0)
    at_strength.set(1, 1770.0, 1.0)
    n, _, _ = section.prestress_isostatic_action(at_strength)
    assert n == pytest.approx(600.0 * 1640.0 / 1.15 + 300.0 * 1500.0 / 1.15, rel=1e-12)  # each on its plateau


def zoned(section):
    section.add_zone("bottom", [0, 1, 2])
    return section


def test_tendons_that_carry_nothing_or_eat_the_concrete_are_refused():
    # alpha_y = 2 once clipped the direction cosine to 0 and every check passed; a duct
    # of 1e5 mm left -7.85e9 mm^2 of net concrete and every check passed.
    section = beam()
    with pytest.raises(k.KorvalError) as raised:
        section.add_tendon(150.0, 100.0, 700.0, STRAND, alpha_y=2.0)
    assert str(raised.value) == "unsupported operation: alpha_y^2 + alpha_z^2 must be below 1, got 4 (alpha_y 2, alpha_z 0)"
    with pytest.raises(k.KorvalError) as raised:
        section.add_tendon(150.0, 100.0, 700.0, STRAND, duct_dia=1e5)
    assert str(raised.value).startswith("unsupported operation: duct_dia 100000 leaves a net concrete area of -785")
    assert str(raised.value).endswith(" mm^2; it must stay positive")
    with pytest.raises(k.KorvalError, match="^unsupported operation: area 1000000 leaves a net concrete area of"):
        section.add_tendon_array([(100.0, 100.0), (200.0, 100.0)], 1e6, STRAND)
    with pytest.raises(k.KorvalError, match="^unsupported operation: area must be a finite non-negative value, got -700"):
        section.add_tendon(150.0, 100.0, -700.0, STRAND)
    # Nothing refused is kept; a duct that fits is, and a refused re-bore leaves it.
    assert section.tendon_area == 0.0
    section.add_tendon(150.0, 100.0, 700.0, STRAND, duct_dia=80.0)
    net = section.net_properties()[0]
    assert net == pytest.approx(150000.0 - math.pi / 4.0 * 80.0**2, rel=1e-12)
    for change in (lambda: section.set_duct_dia(0, 1e4), lambda: section.set_all_duct_dia(1e4)):
        with pytest.raises(k.KorvalError, match="^unsupported operation: dia 10000 leaves a net concrete area of"):
            change()
        assert section.net_properties()[0] == net
    # A zero bore means no duct: the strand is deducted.
    section.set_duct_dia(0, 0.0)
    assert section.net_properties()[0] == 150000.0 - 700.0


def test_negative_tensions_scale_factors_and_partial_factors_are_refused():
    # A tension of -1100 and a scale of -1 once passed brittle_failure; a Q factor of
    # -1 made G[def]+Q pass at 0.314 where the default factors give 1.143.
    for make, said in [(lambda: k.PrestressState.uniform(1, -1100.0, 1.0), "tension"),
                       (lambda: STATE.scaled(-1.0), "r"),
                       (lambda: k.Sollicitation("t").set_ponderation("elu", "Q", 0.0, -1.0), "defavorable"),
                       (lambda: k.Sollicitation("t").set_ponderation("elu", "G", -1.0, 1.35), "favorable")]:
        with pytest.raises(k.KorvalError) as raised:
            make()
        assert str(raised.value) == (f"unsupported operation: {said} must be a finite non-negative value, got "
                                     f"{'-1100' if said == 'tension' else '-1'}")
    # A factor of 0 keeps its meaning: the Q action is left out.
    service = k.Sollicitation("t")
    service.add_action("G", m_x=-1e8)
    service.add_action("Q", m_x=-1e8)
    assert [c.label for c in service.combine()] == ["G[fav]", "G[fav]+Q", "G[def]", "G[def]+Q"]
    service.set_ponderation("elu", "Q", 0.0, 0.0)
    assert [c.label for c in service.combine()] == ["G[fav]", "G[def]"]


def test_bars_of_area_zero_give_finite_shear_figures():
    # NaN bar areas were dropped by ultimate_bending while pivot3 passed and shear gave
    # NaN d and v_rd; a bar of area 0 gave NaN d too.
    with pytest.raises(k.KorvalError, match="^unsupported operation: area must be a finite non-negative value, got NaN"):
        beam().add_bar_array([(50.0, 50.0)], NAN, B500)
    placeholders = k.ConcreteSection(RECT, C30)
    placeholders.add_bar_array([(50.0, 50.0), (150.0, 50.0), (250.0, 50.0)], 0.0, B500)
    verdict = placeholders.shear(3e5)
    assert_finite_report(verdict)
    assert verdict.d == 450.0 and verdict.a_sl == 0.0
    # Placeholders of area 0 share the level of those with an area: the same d.
    mixed = beam()
    mixed.add_bar(150.0, 50.0, 0.0, B500)
    assert mixed.shear(3e5).d == beam().shear(3e5).d


def test_time_dependent_inputs_that_once_gave_nan_or_infinities():
    for make, said in [(lambda: k.TimeDependent(30.0, h0=NAN), "h0 must be a positive value (inf allowed), got NaN"),
                       (lambda: k.TimeDependent(30.0, h0=0.0), "h0 must be a positive value (inf allowed), got 0"),
                       (lambda: k.TimeDependent(30.0, rh=1e300),
                        "rh must be a relative humidity of at most 100 percent, got 1" + "0" * 300),
                       (lambda: k.TimeDependent.from_area_perimeter(30.0, 60.0, 0.0, 0.0),
                        "area must be a finite positive value, got 0"),
                       (lambda: TIME.creep_coefficient(NAN, 28.0),
                        "t must be a finite non-negative value, got NaN"),
                       (lambda: prestressed().prestress_losses(STATE, TIME, -1.0),
                        "t must be a finite non-negative value, got -1"),
                       (lambda: prestressed().after_losses(STATE, TIME, NAN),
                        "t must be a finite non-negative value, got NaN")]:
        with pytest.raises(k.KorvalError) as raised:
            make()
        assert str(raised.value) == "unsupported operation: " + said
    assert str(pytest.raises(k.KorvalError, k.TimeDependent, 30.0, rh=150.0).value) == (
        "unsupported operation: rh must be a relative humidity of at most 100 percent, got 150")
    # A sealed member, h0 = +inf or no drying perimeter, never dries.
    sealed = k.TimeDependent.from_area_perimeter(30.0, 70.0, 1e5, 0.0)
    assert sealed.h0 == INF and sealed.shrinkage(1e4, 7.0) == sealed.shrinkage(1e4, 1e4)  # autogenous only
    assert 0.0 < sealed.creep_coefficient(1e4, 28.0) < TIME.creep_coefficient(1e4, 28.0)


@pytest.mark.parametrize("t", [NAN, -INF, 0.0, -1.0, 1e-300, 0.5])
def test_an_age_too_young_for_the_strength_law_is_refused(t):
    # f_ctm once came back NaN for each of these ages.
    with pytest.raises(k.KorvalError) as raised:
        C30.with_aged_strength(0.25, t)
    text = str(raised.value)
    if t >= 0.0:
        assert text.startswith("unsupported operation: concrete age t = ") and "too young for the strength law" in text
    else:
        assert text == f"unsupported operation: t must be a non-negative value (inf allowed), got {plain(t)}"
    assert C30.with_aged_strength(0.25, 3.0).f_ctm > 0.0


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
    assert str(raised.value) == f"unsupported operation: {name} must be a finite value, got {plain(value)}"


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


STRAIGHT = "all walls lie on one line: the section has no second moment across it"
ROUNDING = ("the section has no second moment across one axis, to rounding: its walls lie on one line, "
            "or those off it are too thin to count")
MISMATCHED = "ligne moyenne indeterminee: branch 0 faces mismatched (100.000 vs 50.000)"
ANGLE_NODES = [(0.0, 0.0), (100.0, 0.0), (0.0, 100.0)]
# Graphs that no thin-wall analysis can answer, through every entry that builds one.
NO_ANSWER = [
    ("a single wall", lambda: k.ThinWallSection([(0.0, 0.0), (100.0, 0.0)], [(0, 1, 10.0, 10.0)]), STRAIGHT),
    ("walls end to end on the x axis", lambda: k.ThinWallSection(
        [(0.0, 0.0), (100.0, 0.0), (200.0, 0.0)], [(0, 1, 10, 10), (1, 2, 10, 10)]), STRAIGHT),
    ("a slanted chain with materials", lambda: k.ThinWallSection(
        [(0.0, 0.0), (30.0, 40.0), (90.0, 120.0)], [(0, 1, 10, 10), (1, 2, 8, 12)], [STEEL, None]), STRAIGHT),
    ("a node 1e-200 off the x axis", lambda: k.ThinWallSection(
        [(0.0, 0.0), (100.0, 0.0), (200.0, 1e-200)], [(0, 1, 10, 10), (1, 2, 10, 10)]), ROUNDING),
    ("a node an ulp off a slanted line", lambda: k.ThinWallSection(
        [(0.0, 0.0), (100.0, 100.0), (200.0, 200.00000000000003)], [(0, 1, 10, 10), (1, 2, 10, 10)]), ROUNDING),
    ("an angle with one leg 1e-200 thick", lambda: k.ThinWallSection(
        ANGLE_NODES, [(0, 1, 1e-200, 1e-200), (0, 2, 10, 10)]), ROUNDING),
    ("a from_contour wall alone", lambda: k.ThinWallSection.from_contour(BAR_QUAD, [(0, 1, 2, 3)]), STRAIGHT),
    ("from_contour walls end to end", lambda: k.ThinWallSection.from_contour(
        BAR_QUAD + [(100.0, 0.0), (200.0, 0.0), (200.0, 10.0), (100.0, 10.0)], [(0, 1, 2, 3), (4, 5, 6, 7)]),
     STRAIGHT),
    ("from_contour faces of 100 and 50", lambda: k.ThinWallSection.from_contour(
        [(0.0, 0.0), (100.0, 0.0), (50.0, 10.0), (0.0, 10.0)], [(0, 1, 2, 3)]), MISMATCHED),
    ("a from_morphologie branche alone", lambda: k.ThinWallSection.from_morphologie(
        BAR_QUAD, [[0, 3], [1, 2]], [(0, 1)]), STRAIGHT),
]


@pytest.mark.parametrize("build, detail", [pytest.param(b, d, id=i) for i, b, d in NO_ANSWER])
def test_graphs_without_a_thin_wall_answer_are_refused_where_they_are_built(build, detail):
    # Once built, to give NaN shear areas, shear centre and sectorial values (every
    # field for the faces of 100 and 50), or stresses of 1e202 MPa.
    with pytest.raises(k.KorvalError) as raised:
        build()
    assert str(raised.value) == "invalid wall graph: " + detail


NO_WARPING = "singular warping system: member warping: non-positive or non-finite G*K or E*I_omega"
CHANNEL_NODES = [(100.0, 100.0), (0.0, 100.0), (0.0, -100.0), (100.0, -100.0)]
CHANNEL_WALLS = [(0, 1, 10.0, 10.0), (1, 2, 10.0, 10.0), (2, 3, 10.0, 10.0)]
MEMBER_CALLS = [
    ("warping", lambda s: s.warping(STEEL, 3000.0, 1e6)),
    ("secondary_shear", lambda s: s.secondary_shear(STEEL, 3000.0, 1e6, 0)),
    ("total_torsion_shear", lambda s: s.total_torsion_shear(STEEL, 3000.0, 1e6, 5)),
]


@pytest.mark.parametrize("modulus", [0.0, -1.0, -210000.0, NAN, INF])
def test_walls_without_a_modulus_cannot_reach_the_member(modulus):
    # -210000 on the web once gave NaN flows, 0 on the flanges 62 MPa at their free
    # edges: such a material is refused where it is made.
    with pytest.raises(k.KorvalError, match='^unsupported operation: Material "own": elastic_modulus must be a '
                                            "finite positive value, got "):
        k.Material("own", modulus, 0.3, 355.0, 0.0)


NO_WARPING_CONSTANT = ("singular warping system: member warping: the section has no warping constant (I_omega* "
                       "is 0 to rounding: its walls meet in one point, as in an angle or a tee, or otherwise leave "
                       "nothing to warp), so Saint-Venant torsion carries the whole torque: theta' = T / (G K) with "
                       "K = analyze().k, and no bimoment or warping shear")


@pytest.mark.parametrize("call", [pytest.param(c, id=i) for i, c in MEMBER_CALLS])
@pytest.mark.parametrize("modulus", [1e-300, 1e-9, 1e-6])
def test_flanges_without_a_modulus_to_speak_of_leave_no_warping_flows(modulus, call):
    # The web alone carries stiffness: a strip, which does not warp (once a parabola of
    # 20 MPa along the web, a net force of 26.7 kN, and a member of I_omega* 8.9e9 mm^6).
    own = k.Material("own", modulus, 0.3, 355.0, 0.0)
    with pytest.raises(k.KorvalError) as raised:
        call(k.ThinWallSection(CHANNEL_NODES, CHANNEL_WALLS, [own, None, own]))
    # Its rotation is that of the web's own K = 200 10^3 / 3, not of analyze().k, which
    # counts the flanges at the reference G.
    assert str(raised.value) == NO_WARPING_CONSTANT.replace(
        "K = analyze().k", "K = 66666.7 mm^4, each wall's torsion weighted by its shear modulus G_w / G "
                           "(analyze().k is the geometric constant)")


STIFF = k.Material("stiff", 420000.0, 0.3, 355.0, 0.0)
# Sections at the edge of what the analyses answer: walls through one point, a tube
# whose walls all touch one circle, a wall 1e-9 of the others' thickness, stiff walls,
# a section 1e12 mm from the origin and one of 1e-3 mm.
EDGE_SECTIONS = [
    ("angle", lambda: k.ThinWallSection(ANGLE_NODES, [(0, 1, 10, 10), (0, 2, 10, 10)])),
    ("tee", lambda: k.ThinWallSection([(-60.0, 0.0), (0.0, 0.0), (40.0, 0.0), (0.0, -90.0)],
                                      [(0, 1, 10, 10), (1, 2, 10, 10), (1, 3, 8, 8)])),
    ("square tube", lambda: k.ThinWallSection(SQUARE_NODES, [(0, 1, 10, 10), (1, 2, 10, 10), (2, 3, 10, 10),
                                                             (3, 0, 10, 10)])),
    ("channel with a flange 1e-9 thick", lambda: k.ThinWallSection(
        CHANNEL_NODES, [(0, 1, 1e-9, 1e-9), (1, 2, 10.0, 10.0), (2, 3, 10.0, 10.0)])),
    ("channel with a stiff flange", lambda: k.ThinWallSection(CHANNEL_NODES, CHANNEL_WALLS, [STIFF, None, None])),
    ("box with stiff tapered walls", lambda: k.ThinWallSection(
        SQUARE_NODES, [(0, 1, 10, 20), (1, 2, 10, 10), (2, 3, 8, 8), (3, 0, 10, 10)], [STIFF, None, STIFF, None])),
    ("channel 1e12 from the origin", lambda: k.ThinWallSection(
        [(x + 1e12, y - 1e12) for x, y in CHANNEL_NODES], CHANNEL_WALLS)),
    ("channel of 1e-3 mm", lambda: k.ThinWallSection(
        [(x * 1e-5, y * 1e-5) for x, y in CHANNEL_NODES], [(i, j, 1e-6, 1e-6) for i, j, _, _ in CHANNEL_WALLS])),
]
SECTION_CALLS = [
    ("analyze", lambda s: s.analyze()),
    ("shear_stress", lambda s: s.shear_stress(vx=1e3, vy=-2e3, mzz=1e5)),
    ("tau_t_max", lambda s: s.tau_t_max(vx=1e3, vy=-2e3, mzz=1e5)),
    ("warping m_z", lambda s: s.warping(STEEL, 3000.0, 0.0, "forked", "forked", m_z=10.0)),
] + MEMBER_CALLS


# The member calls refuse sections that do not warp: an open section of walls through
# one point (the angle, the tee), a tube whose walls all touch one circle, a channel
# whose flange is too thin to count, a box whose Benscoter reduction leaves nothing.
DOES_NOT_WARP = {
    **dict.fromkeys(["angle", "tee", "square tube", "channel with a flange 1e-9 thick"], NO_WARPING_CONSTANT),
    # K and Ic about the modulus-weighted shear centre of the stiff walls.
    "box with stiff tapered walls": ("singular warping system: member warping: degenerate Benscoter reduction: the "
                                     "torsion constant K = 10352900 mm^4 is not below Ic = 10225700 mm^4, the polar "
                                     "moment of the walls about the shear centre, so the closed section does not "
                                     "warp: Saint-Venant torsion carries the whole torque, theta' = T / (G K) with "
                                     "K = analyze().k, and no bimoment or warping shear"),
}


@pytest.mark.parametrize("entry, call", [pytest.param(i, c, id=i) for i, c in SECTION_CALLS])
@pytest.mark.parametrize("section, build", [pytest.param(i, b, id=i) for i, b in EDGE_SECTIONS])
def test_every_thin_wall_entry_gives_numbers_or_an_error(section, build, entry, call):
    try:
        result = call(build())
    except k.KorvalError as error:
        # Only a member call refuses, and only a section that does not warp.
        assert entry in ("warping m_z", *[i for i, _ in MEMBER_CALLS]), str(error)
        assert str(error) == DOES_NOT_WARP[section]
        return
    assert not [(name, x) for name, x in numbers(result) if math.isnan(x)]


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
    # Chosen by name: no strength cap either (ultimate_bending().m_rd once 1468.5 kNm for
    # law="service" and 121.5 for law="cracked", against 116.5 with the parabola).
    ('law="service"', lambda c: k.ConcreteMaterial.eurocode(30.0, law="service")),
    ('law="service"', lambda c: k.ConcreteMaterial.eurocode(30.0, law="Service_Linear")),
    ('law="cracked"', lambda c: k.ConcreteMaterial.eurocode(30.0, law="cracked")),
    ('law="cracked"', lambda c: k.ConcreteMaterial.eurocode(30.0, law="service_no_tension").with_confinement(1.0)),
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


@pytest.mark.parametrize("law", ["service", "cracked"])
@pytest.mark.parametrize("analysis", [pytest.param(a, id=label) for label, a in ULTIMATE])
def test_a_named_service_law_in_a_nested_region_is_refused(law, analysis):
    section = service_beam(C30)
    section.add_region([(0.0, 400.0), (300.0, 400.0), (300.0, 500.0), (0.0, 500.0)],
                       k.ConcreteMaterial.eurocode(30.0, law=law))
    with pytest.raises(k.KorvalError) as raised:
        analysis(section)
    assert str(raised.value) == (f'unsupported operation: the concrete of region 0 has a service law (the linear law '
                                 f'made by law="{law}"): an ultimate analysis needs an ultimate law')


@pytest.mark.parametrize("law", ["service", "cracked"])
def test_service_analyses_accept_a_named_service_law(law):
    section = service_beam(k.ConcreteMaterial.eurocode(30.0, law=law))
    for result in (section.sls_stress(0.0, -5e7, 0.0), section.elastic_cracked_stress(0.0, -5e7, 0.0),
                   section.elastic_uncracked_stress(0.0, -5e7, 0.0), section.nonlinear_stress(0.0, -5e7, 0.0),
                   section.crack_width_section(0.0, -5e7, 0.0), section.fatigue(0.0, -5e7, 0.0),
                   section.cover_zone(0.0, -5e7, 0.0, STATE)):
        assert_finite_report(result)
    service = k.Sollicitation("t")
    service.add_action("G", m_x=-5e7, limit_state="els_char")
    assert all(v.equilibrium for v in section.justify(service).verdicts)


# A linear law of the caller's own curve: its strains end at eps_min, as an ultimate law's do.
LINEAR_CURVE = k.ConcreteMaterial.specifique(k.PiecewiseCubic([-0.0035, 0.0035], [(0.0, C30.e_cm, 0.0, 0.0)],
                                                              -0.0035, 0.0035))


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
    # The linear moment-curvature curve stays available through a user curve.
    assert_finite_report(k.ConcreteSection(RECT, LINEAR_CURVE).moment_curvature(
        steps=4))
    assert beam().ultimate_bending().m_rd == pytest.approx(beam_capacity(), rel=1e-9)


# --- Coordinates beyond the exact range of geometry

RANGE = "the exact range of geometry (coordinates within 1e10 mm of the origin, at most 1e6 mm across)"
SQUARE = [(0.0, 0.0), (100.0, 0.0), (100.0, 100.0), (0.0, 100.0)]


def far_trapezoid(x):
    """A 600 mm high trapezoid reaching to -x, and a 100 mm square beside it: an outline
    that once came back 15 % short at x = 1e11 and vanished at 1e12."""
    return [[(0.0, 0.0), (400.0, 0.0), (400.0, 600.0), (-x, 600.0)],
            [(1000.0, 0.0), (1100.0, 0.0), (1100.0, 100.0), (1000.0, 100.0)]]


def square_geometry(dx=0.0):
    return k.Geometry([[(x + dx, y) for x, y in SQUARE]])


@functools.cache
def far_drawing(layer_gap):
    """ezdxf drawings: a rectangle whose corner lies at x = -1e12 (layer_gap None), or
    squares on layers "A" and "B" `layer_gap` mm apart."""
    import ezdxf

    path = pathlib.Path(tempfile.mkdtemp()) / "far.dxf"
    document = ezdxf.new(units=4)
    space = document.modelspace()
    if layer_gap is None:
        space.add_lwpolyline([(0, 0), (400, 0), (400, 600), (-1e12, 600)], close=True)
    else:
        for layer, dx in (("A", 0.0), ("B", layer_gap)):
            space.add_lwpolyline([(x + dx, y) for x, y in SQUARE], close=True, dxfattribs={"layer": layer})
    document.saveas(path)
    return str(path)


OUT_OF_RANGE = [
    ("from_polygons to -1e9", lambda: k.Geometry.from_polygons(far_trapezoid(1e9)),
     "x runs from -1e+09 to 1100.0 mm,"),
    ("from_polygons to -1e12", lambda: k.Geometry.from_polygons(far_trapezoid(1e12)), "x = -1e+12 mm is"),
    ("Geometry with a hole far off", lambda: k.Geometry([SQUARE], [[(x, y + 2e6) for x, y in SQUARE]]),
     "y runs from 0.0 to 2000100.0 mm,"),
    ("library shape", lambda: k.library.rectangular_section(2e6, 100.0), "y runs from 0.0 to 2e+06 mm,"),
    ("shift", lambda: square_geometry().shift(1e11, 0.0), "x = 1e+11 mm is"),
    ("rotate about a far point", lambda: square_geometry().rotate(180.0, (1e10, 0.0)), "x = 19999999900.0 mm is"),
    ("mirror", lambda: square_geometry().mirror("y", 6e9), "x = 11999999900.0 mm is"),
    ("offset", lambda: square_geometry().offset_perimeter(6e5), "x runs from -6e+05 to 600100.0 mm,"),
    ("union", lambda: square_geometry() | square_geometry(2e6), "x runs from 0.0 to 2000100.0 mm,"),
    ("difference", lambda: square_geometry().difference(square_geometry(2e6)), "x runs from 0.0 to 2000100.0 mm,"),
    ("complete_symmetry", lambda: square_geometry(1e9).complete_symmetry("z"),
     "x runs from -1000000100.0 to 1000000100.0 mm,"),
    ("CompoundGeometry", lambda: k.CompoundGeometry([k.MaterialRegion(square_geometry(), STEEL),
                                                    k.MaterialRegion(square_geometry(2e6), STEEL)]),
     "x runs from 0.0 to 2000100.0 mm,"),
    ("ConcreteSection outline", lambda: k.ConcreteSection([(x * 2e4, y) for x, y in SQUARE], C30),
     "outer: x runs from 0.0 to 2e+06 mm,"),
    ("ConcreteSection hole", lambda: k.ConcreteSection(RECT, C30).add_hole([(x + 2e6, y) for x, y in SQUARE]),
     "hole: x runs from 0.0 to 2000100.0 mm,"),
    ("import_dxf vertex", lambda: k.import_dxf(far_drawing(None)), "x = -1e+12 mm is"),
    ("import_dxf unit_scale", lambda: k.import_dxf(far_drawing(0.0), unit_scale=2e8), "x = 2e+10 mm is"),
    ("import_dxf_composite layers apart", lambda: k.import_dxf_composite(far_drawing(2e6), {"A": STEEL, "B": STEEL}),
     "x runs from 0.0 to 2000100.0 mm,"),
]


@pytest.mark.parametrize("build, said", [pytest.param(b, s, id=i) for i, b, s in OUT_OF_RANGE])
def test_geometry_beyond_the_exact_range_is_refused_naming_the_coordinate(build, said):
    with pytest.raises(k.KorvalError) as raised:
        build()
    # The detail names the coordinate, or the two ends of the span, then the range.
    assert str(raised.value) == f"degenerate polygon: {said} beyond {RANGE}"


def test_geometry_up_to_the_limits_is_kept_exact():
    # 1e6 mm across: the square beside the trapezoid keeps every digit.
    x = 1e6 - 1100.0
    region = k.Geometry.from_polygons(far_trapezoid(x))
    assert region.area == (800.0 + x) / 2 * 600.0 + 10000.0
    assert region.bounds == (-x, 0.0, 1100.0, 600.0)
    # The bounds themselves are in range, the next double beyond them is not.
    assert k.Geometry([[(0.0, 0.0), (1e6, 0.0), (1e6, 1.0), (0.0, 1.0)]]).area == 1e6
    with pytest.raises(k.KorvalError, match=r"x runs from 0.0 to 1000000.0000000001 mm, beyond"):
        k.Geometry([[(0.0, 0.0), (math.nextafter(1e6, 2e6), 0.0), (1e6, 1.0), (0.0, 1.0)]])
    # A site 1e10 mm from the origin: every figure of the square at the origin.
    site = square_geometry(1e10 - 100.0)
    assert site.area == 10000.0 and site.bounds == (1e10 - 100.0, 0.0, 1e10, 100.0)
    assert k.Section(site).geometric().area == 10000.0
    with pytest.raises(k.KorvalError, match="x = 10000000001.0 mm is beyond"):
        site.shift(1.0, 0.0)


# --- Gmsh nodes that are not numbers, or lie beyond the exact range


@functools.cache
def gmsh_rectangle():
    """The text of a 100 x 50 rectangle meshed by gmsh (format 2.2 ASCII)."""
    import gmsh

    path = pathlib.Path(tempfile.mkdtemp()) / "rectangle.msh"
    gmsh.initialize(readConfigFiles=False, interruptible=False)
    try:
        gmsh.option.setNumber("General.Terminal", 0)
        gmsh.option.setNumber("Mesh.MshFileVersion", 2.2)
        gmsh.model.add("rectangle")
        gmsh.model.occ.addRectangle(0, 0, 0, 100, 50)
        gmsh.model.occ.synchronize()
        gmsh.option.setNumber("Mesh.MeshSizeMax", 10.0)
        gmsh.model.mesh.generate(2)
        gmsh.write(str(path))
    finally:
        gmsh.finalize()
    return path.read_text()


def gmsh_file(folder, node=None, axis="x", value=None):
    """The rectangle's file, with one coordinate of node `node` written as `value`."""
    lines = gmsh_rectangle().split("\n")
    first = lines.index("$Nodes") + 2
    for i in range(first, first + int(lines[first - 1])):
        fields = lines[i].split()
        if fields[0] == str(node):
            fields["xy".index(axis) + 1] = value
            lines[i] = " ".join(fields)
    path = folder / "edited.msh"
    path.write_text("\n".join(lines))
    return str(path)


@pytest.mark.parametrize("axis", ["x", "y"])
@pytest.mark.parametrize("value, said", [pytest.param(value, said, id=value) for value, said in [
    ("nan", "{axis} = NaN is not a finite number"),
    ("inf", "{axis} = inf is not a finite number"),
    ("-Infinity", "{axis} = -inf is not a finite number"),
    ("1e308", "{axis} = 1e+308 mm is beyond " + RANGE),
    ("-2e10", "{axis} = -2e+10 mm is beyond " + RANGE),
]])
def test_gmsh_nodes_that_are_not_usable_numbers_are_refused_naming_the_node(tmp_path, axis, value, said):
    # Once imported, to give NaN for area and every geometric property.
    with pytest.raises(k.KorvalError) as raised:
        k.import_gmsh(gmsh_file(tmp_path, 3, axis, value))
    assert str(raised.value) == "import error: node 3: " + said.format(axis=axis)


def test_gmsh_nodes_spread_beyond_the_exact_range_are_refused(tmp_path):
    with pytest.raises(k.KorvalError) as raised:
        k.import_gmsh(gmsh_file(tmp_path, 3, "x", "2e6"))
    assert str(raised.value) == "import error: mesh nodes: x runs from 0.0 to 2e+06 mm, beyond " + RANGE
    mesh = k.import_gmsh(gmsh_file(tmp_path))
    assert mesh.area == pytest.approx(5000.0, rel=1e-12) and mesh.geometric().perimeter == pytest.approx(300.0)


def beam_capacity():
    """M_Rd of `beam()` by hand: the three bars yielded at 500 / 1.15 MPa, d = 450, the top at
    eps_cu2 over the parabola-rectangle block of C30."""
    m_rd, _, eps_s = yielded_steel_capacity(300.0, 450.0, 3 * 314.16 * 500.0 / GAMMA_S, 30.0)
    assert eps_s > 500.0 / GAMMA_S / E_S and m_rd / 1e6 == pytest.approx(170.018, abs=1e-3)
    return m_rd
