"""Composite sections: transformed-section properties, yield moments, the composite
warping analysis and the per-material stresses."""

import math

import numpy as np
import pytest

import korval as k

# Mesh-free values are sums of exact polygon integrals: only rounding separates
# them from the closed forms.
EXACT = 1e-12

STEEL = k.Material("steel", 200000.0, 0.3, 355.0, 7.85e-6)
ALUMINIUM = k.Material("aluminium", 70000.0, 0.33, 200.0, 2.7e-6)
CONCRETE = k.Material("concrete", 30000.0, 0.2, 30.0, 2.5e-6)


def rect(x0, y0, x1, y1):
    return k.Geometry([[(x0, y0), (x1, y0), (x1, y1), (x0, y1)]])


def composite(*pairs):
    return k.CompositeSection(k.CompoundGeometry([k.MaterialRegion(g, m) for g, m in pairs]))


# A bimetallic strip 10 wide: 2 mm of steel (y 0..2) under 3 mm of aluminium (y 2..5).
STRIP = composite((rect(0, 0, 10, 2), STEEL), (rect(0, 2, 10, 5), ALUMINIUM))
STRIP_EA = 200000.0 * 20.0 + 70000.0 * 30.0
STRIP_CY = (200000.0 * 20.0 * 1.0 + 70000.0 * 30.0 * 3.5) / STRIP_EA
STRIP_EIXX = 200000.0 * (10 * 2**3 / 12 + 20 * (1 - STRIP_CY) ** 2) + 70000.0 * (
    10 * 3**3 / 12 + 30 * (3.5 - STRIP_CY) ** 2
)


def close(value, expected, rel=EXACT):
    return value == pytest.approx(expected, rel=rel, abs=0.0)


# --- transformed-section properties ------------------------------------------------


def test_bimetallic_strip_properties():
    r = STRIP.composite()
    assert type(r) is k.CompositeResults and STRIP.n_regions == 2
    assert close(r.get_ea(), 6.1e6) and close(STRIP_EA, 6.1e6)
    assert close(r.cy, 1.8606557377049180) and close(r.cx, 5.0)
    assert close(r.e_ixx_c, 11514890.710382513) and close(STRIP_EIXX, 11514890.710382513)
    assert close(r.e_iyy_c, 200000.0 * 2 * 10**3 / 12 + 70000.0 * 3 * 10**3 / 12)
    assert r.e_ixy_c == pytest.approx(0.0, abs=1e-9 * r.e_ixx_c)
    assert close(r.e_i11, r.e_iyy_c) and close(r.e_i22, r.e_ixx_c)  # the strip is wider than tall
    assert close(r.area, 50.0) and close(r.perimeter, 30.0)
    assert close(r.mass, 20 * 7.85e-6 + 30 * 2.7e-6)
    ga = 20 * 200000.0 / 2.6 + 30 * 70000.0 / 2.66
    assert close(r.ga, ga)
    assert close(r.get_e_eff(), 6.1e6 / 50) and close(r.get_g_eff(), ga / 50)
    assert close(r.get_nu_eff(), 6.1e6 / (2 * ga) - 1)
    assert close(r.get_ez()[0], STRIP_EIXX / (5 - STRIP_CY))
    assert close(r.get_ez()[1], STRIP_EIXX / STRIP_CY)


def test_steel_transformed_section():
    # Aluminium becomes steel 70000/200000 as wide: 3.5 of its 10 mm width.
    ixx, iyy, ixy = STRIP.composite().get_eic(200000.0)
    n = 0.35
    assert close(ixx, 10 * 8 / 12 + 20 * (1 - STRIP_CY) ** 2 + 3.5 * 27 / 12 + 10.5 * (3.5 - STRIP_CY) ** 2)
    assert close(iyy, 2 * 1000 / 12 + n * 3 * 1000 / 12)
    assert ixy == pytest.approx(0.0, abs=1e-12)
    r = STRIP.composite()
    assert r.get_eip(200000.0) == (r.e_i11 / 200000.0, r.e_i22 / 200000.0)


def test_bimetallic_strip_yield_moment_is_the_first_vertex_to_yield():
    r = STRIP.composite()
    candidates = [355.0 * r.e_ixx_c / (200000.0 * abs(y - r.cy)) for y in (0.0, 2.0)]
    candidates += [200.0 * r.e_ixx_c / (70000.0 * abs(y - r.cy)) for y in (2.0, 5.0)]
    y = STRIP.yield_moments()
    assert type(y) is k.YieldMoments
    assert close(y.my_xx, min(candidates))
    assert close(y.my_yy, min(f * r.e_iyy_c / (e * 5.0) for e, f in ((200000.0, 355.0), (70000.0, 200.0))))
    # Axis 1 is the y axis here, axis 2 the x axis.
    assert close(y.my_11, y.my_yy) and close(y.my_22, y.my_xx)


PLATE_INSIDE = composite((rect(0, 0, 300, 500), CONCRETE), (rect(140, 50, 160, 450), STEEL))
PLATE_ACROSS = composite((rect(0, 0, 300, 500), CONCRETE), (rect(290, 50, 310, 450), STEEL))


@pytest.mark.parametrize(
    "section, area, concrete_area, perimeter",
    [
        (PLATE_INSIDE, 150000.0, 142000.0, 1600.0),
        # Only the overlap (10 x 400) leaves the concrete; the outline gains 2 x 10.
        (PLATE_ACROSS, 154000.0, 146000.0, 1620.0),
    ],
)
def test_steel_plate_in_concrete(section, area, concrete_area, perimeter):
    r = section.composite()
    assert section.n_regions == 2
    assert close(r.area, area)
    assert close(r.get_ea(), 30000.0 * concrete_area + 200000.0 * 8000.0)
    assert close(r.perimeter, perimeter)
    assert close(r.cy, 250.0)


def test_single_region_is_the_material_times_the_geometry():
    geometry = k.library.i_section(300.0, 150.0, 12.0, 8.0, 10.0, 8)
    section = composite((geometry, STEEL))
    r, g = section.composite(), k.Section(geometry).geometric()
    assert section.n_regions == 1
    assert close(r.get_e_eff(), 200000.0) and close(r.get_nu_eff(), 0.3)
    assert close(r.get_ea(200000.0), g.area)
    assert all(close(a, b) for a, b in zip(r.get_eic(200000.0)[:2], (g.ixx_c, g.iyy_c)))
    assert all(close(a, b) for a, b in zip(r.get_ez(200000.0), (g.zxx_plus, g.zxx_minus, g.zyy_plus, g.zyy_minus)))
    assert (r.cx, r.cy, r.perimeter) == pytest.approx((g.cx, g.cy, g.perimeter), rel=EXACT)
    assert close(r.mass, 7.85e-6 * g.area)


@pytest.mark.parametrize(
    "geometry",
    [
        k.library.i_section(200.0, 200.0, 16.0, 9.6, 12.0, 4),
        # Here e_ixx_c - e_i11 comes out as +4.9e-4 against an e_ixy_c of -1.2e-4
        # (both rounding noise): taken literally, atan2 puts axis 1 at 104 degrees.
        rect(64.11923648640646, -72.04695537464387, 64.11923648640646 + 66.23177263012707,
             -72.04695537464387 + 149.70115116760002),
    ],
)
def test_yield_moments_of_a_symmetric_section_keep_the_principal_axes(geometry):
    y = composite((geometry, STEEL)).yield_moments()
    assert close(y.my_11, y.my_xx) and close(y.my_22, y.my_yy)
    assert y.my_xx > y.my_yy


def test_identical_regions_keep_the_later_material():
    section = composite((rect(0, 0, 10, 10), STEEL), (rect(0, 0, 10, 10), ALUMINIUM))
    assert section.n_regions == 1
    assert section.composite().get_e_eff() == 70000.0


def test_equal_materials_behave_as_their_combined_outline():
    halves = composite((rect(0, 0, 40, 100), STEEL), (rect(40, 0, 100, 100), STEEL))
    whole = composite((rect(0, 0, 100, 100), STEEL))
    for name in ("my_xx", "my_yy", "my_11", "my_22"):
        assert close(getattr(halves.yield_moments(), name), getattr(whole.yield_moments(), name)), name
    a, b = halves.composite(), whole.composite()
    assert close(a.e_ixx_c, b.e_ixx_c) and close(a.perimeter, b.perimeter)


def test_zero_yield_strength_gives_zero_yield_moments():
    soft = k.Material("soft", 1000.0, 0.2, 0.0, 0.0)
    y = composite((rect(0, 0, 10, 10), STEEL), (rect(0, 10, 10, 12), soft)).yield_moments()
    assert (y.my_xx, y.my_yy, y.my_11, y.my_22) == (0.0, 0.0, 0.0, 0.0)


def test_reference_modulus_is_used_as_given():
    r = STRIP.composite()
    assert r.get_ea(2.0) == r.get_ea() / 2
    assert r.get_ea(e_ref=0.0) == math.inf
    with pytest.raises(TypeError) as info:
        r.get_eic("x")
    assert info.value.__notes__ == ["while processing 'e_ref'"]


def test_results_are_new_copies():
    first, second = STRIP.composite(), STRIP.composite()
    assert first is not second and first.e_ixx_c == second.e_ixx_c
    assert STRIP.yield_moments() is not STRIP.yield_moments()


@pytest.mark.parametrize("argument", [rect(0, 0, 1, 1), k.MaterialRegion(rect(0, 0, 1, 1), STEEL), None, [1]])
def test_constructor_needs_a_compound_geometry(argument):
    with pytest.raises(TypeError) as info:
        k.CompositeSection(argument)
    assert info.value.__notes__ == ["while processing 'geometry'"]


def test_earlier_region_inside_a_later_one_vanishes():
    section = composite((rect(2, 2, 4, 4), STEEL), (rect(0, 0, 10, 10), ALUMINIUM))
    assert section.n_regions == 1 and section.composite().get_e_eff() == 70000.0


def test_resolution_failure_raises():
    # A sliver 2e-4 thin and 1e4 long: its vertices snap (tolerance 1e-3) onto two points.
    sliver = k.Geometry([[(0, 0), (1e4, 0), (1e4, 2e-4), (0, 2e-4)]])
    with pytest.raises(k.KorvalError) as info:
        composite((sliver, STEEL))
    assert str(info.value) == "non-positive material area: all material regions were subtracted away"


@pytest.mark.parametrize(
    "cls", [k.CompositeResults, k.YieldMoments, k.CompositeSolvedSection, k.CompositeWarpingResults,
            k.CompositeStressResult, k.RegionStress, k.CompositePointStress],
)
def test_result_classes_have_no_constructor(cls):
    with pytest.raises(TypeError, match=f"^cannot create 'builtins.{cls.__name__}' instances$"):
        cls()


def test_docstrings():
    assert k.CompositeSection.__text_signature__ == "(geometry)"
    assert k.CompositeSection.__doc__.startswith(
        "A composite cross-section to analyse: a `CompoundGeometry` resolved into disjoint,")
    assert k.CompositeSection.composite.__doc__ == (
        "Transformed-section (modulus-weighted) elastic properties (exact, mesh-free).")
    assert k.CompositeSection.yield_moments.__doc__ == (
        "Composite yield moments (`my_xx`/`my_yy`/`my_11`/`my_22`), mesh-free.")
    assert k.CompositeSection.warping.__doc__.startswith(
        "Mesh the conforming composite section and solve the composite warping property set.\n")
    assert k.CompositeSection.analyze.__doc__.startswith(
        "Mesh + factorize + 3-RHS warping solve ONCE; returns a reusable solved handle from\n")
    assert k.CompositeResults.__doc__.startswith(
        "Transformed-section (modulus-weighted) elastic properties. The `e_*` fields are raw\n")
    assert k.CompositeResults.get_ea.__doc__ == "Axial rigidity `EA` divided by `e_ref`"
    assert k.CompositeResults.get_ez.__text_signature__ == "($self, e_ref=1.0)"
    assert k.CompositeResults.get_e_eff.__doc__ == "Effective homogenised constants `(E_eff, G_eff, nu_eff)`."
    assert k.YieldMoments.__doc__ == (
        "Composite yield moments: the bending moment about each axis at which the most-utilised\n"
        "fibre first reaches its material's yield strength.")
    assert k.CompositeSolvedSection.__doc__.startswith(
        "A solved composite cross-section: one mesh + warping solve reused across the composite\n")
    assert k.CompositeWarpingResults.__doc__.startswith(
        "Composite warping/torsion/shear results. `ej`/`egamma` and the `e_a_*` shear areas are\n")
    assert k.CompositeWarpingResults.x_st.__doc__ == "Shear centre (Trefftz), modulus-independent."
    assert k.CompositeStressResult.__doc__.startswith(
        "Per-material composite stress: `regions` is a list of `RegionStress`, one per material\n")
    assert k.RegionStress.__doc__ == (
        "One material region's stress field within a composite stress result: the material name and\n"
        "the 25-key per-node `StressResult` (populated only on that region's nodes).")
    assert k.CompositePointStress.__doc__ == (
        "Combined stress at a sampled point in a composite section, tagged with its material.")
    assert k.CompositeSolvedSection.stress.__doc__ == (
        "Per-material 25-key per-node stress field for a load case (all actions default to 0).")
