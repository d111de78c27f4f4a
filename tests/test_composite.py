"""Composite sections: transformed-section properties, yield moments, the composite
warping analysis and the per-material stresses."""

import math

import numpy as np
import pytest

import korval as k
from composite_shear_reference import shear_reference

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


# An L of a steel flange and an aluminium upstand: no axis of symmetry.
L_SECTION = composite((rect(0, 0, 100, 10), STEEL), (rect(0, 10, 10, 80), ALUMINIUM))


def test_principal_values_and_angle_of_an_unsymmetric_section():
    r = L_SECTION.composite()
    assert abs(r.e_ixy_c) > 1e-3 * r.e_ixx_c
    mean, half = (r.e_ixx_c + r.e_iyy_c) / 2, (r.e_ixx_c - r.e_iyy_c) / 2
    root = math.sqrt(half**2 + r.e_ixy_c**2)
    assert r.get_eip() == (mean + root, mean - root)
    assert r.phi_deg == 0.5 * math.atan2(-2 * r.e_ixy_c, r.e_ixx_c - r.e_iyy_c) * 57.29577951308232


def test_principal_angle_is_zero_for_equal_rigidities():
    # Concentric squares: e_ixx_c equals e_iyy_c and e_ixy_c is 0, exactly.
    r = composite((rect(-5, -5, 5, 5), STEEL), (rect(-1, -1, 1, 1), ALUMINIUM)).composite()
    assert r.e_ixx_c == r.e_iyy_c and r.e_ixy_c == 0.0
    assert r.phi_deg == 0.0


def test_yield_moments_of_an_unsymmetric_section_scan_every_vertex():
    r = L_SECTION.composite()
    theta = math.atan2(r.e_ixx_c - r.e_i11, r.e_ixy_c)
    c, s = math.cos(theta), math.sin(theta)
    d = r.e_ixx_c * r.e_iyy_c - r.e_ixy_c**2
    # The linear stress is largest at a corner of each rectangle.
    corners = [((0, 0), (100, 0), (100, 10), (0, 10), STEEL), ((0, 10), (10, 10), (10, 80), (0, 80), ALUMINIUM)]
    u = {"my_xx": 0.0, "my_yy": 0.0, "my_11": 0.0, "my_22": 0.0}
    for *points, m in corners:
        for x, y in points:
            dx, dy = x - r.cx, y - r.cy
            scale = m.elastic_modulus / m.yield_strength
            u["my_xx"] = max(u["my_xx"], abs(dy * r.e_iyy_c - dx * r.e_ixy_c) * scale / d)
            u["my_yy"] = max(u["my_yy"], abs(dy * r.e_ixy_c - dx * r.e_ixx_c) * scale / d)
            u["my_11"] = max(u["my_11"], abs(c * dy - s * dx) * scale / r.e_i11)
            u["my_22"] = max(u["my_22"], abs(c * dx + s * dy) * scale / r.e_i22)
    y = L_SECTION.yield_moments()
    for name, largest in u.items():
        assert close(getattr(y, name), 1 / largest), name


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
    assert k.CompositeSolvedSection.stress.__doc__.splitlines()[0] == (
        "Per-material 25-key per-node stress field for a load case (all actions default to 0).")


# --- composite warping analysis ------------------------------------------------------

# A 64-gon disc of diameter 50 in a 64-gon ring of outer diameter 100 (concentric).
DISC = k.library.circular_section(50.0, 64)
OUTLINE = k.library.circular_section(100.0, 64)
SOFT = k.Material("soft", 30000.0, 0.3, 30.0, 2.5e-6)
SOFT_NU = k.Material("soft nu 0.2", 30000.0, 0.2, 30.0, 2.5e-6)


def disc_in_ring(disc_material, ring_material=STEEL, size=20.0):
    section = composite((OUTLINE, ring_material), (DISC, disc_material))
    return section, section.analyze([size, size])


def polar_moment(geometry):
    g = k.Section(geometry).geometric()
    return g.ixx_c + g.iyy_c


@pytest.fixture(scope="module")
def steel_and_soft():
    return disc_in_ring(SOFT)


def test_concentric_torsion_rigidity_is_the_weighted_polar_moment(steel_and_soft):
    section, solved = steel_and_soft
    r, w = section.composite(), solved.warping()
    assert type(solved) is k.CompositeSolvedSection and type(w) is k.CompositeWarpingResults
    # A concentric section barely warps: the 64-gons' warping is below the mesh error.
    assert w.ej == pytest.approx(r.e_ixx_c + r.e_iyy_c, rel=1e-6)
    # One Poisson's ratio for both: the shortcut, exact to rounding.
    assert close(w.gj, w.ej / (2 * 1.3)) and close(w.gj, r.ga * w.ej / r.get_ea())
    assert solved.n_regions == section.n_regions == 2
    again = solved.composite()
    assert type(again) is k.CompositeResults and again is not solved.composite()
    for name in ("area", "mass", "ga", "cx", "cy", "e_ixx_c", "e_iyy_c", "e_ixy_c", "e_i11", "e_i22", "phi_deg",
                 "perimeter"):
        assert getattr(again, name) == getattr(r, name), name
    for name in ("get_ea", "get_eic", "get_eip", "get_ez", "get_e_eff", "get_g_eff", "get_nu_eff"):
        assert getattr(again, name)() == getattr(r, name)(), name


def test_differing_poissons_ratios_weight_torsion_by_the_shear_moduli():
    section, solved = disc_in_ring(SOFT_NU)
    r, w = section.composite(), solved.warping()
    ring = polar_moment(OUTLINE) - polar_moment(DISC)
    expected = STEEL.shear_modulus * ring + SOFT_NU.shear_modulus * polar_moment(DISC)
    assert w.gj == pytest.approx(expected, rel=1e-6)
    assert abs(w.gj / (r.ga * w.ej / r.get_ea()) - 1) > 1e-3  # the shortcut would be wrong


def test_ratios_within_1e_12_take_the_shortcut():
    nearly = k.Material("nearly", 30000.0, 0.3 + 5e-13, 30.0, 0.0)
    section, solved = disc_in_ring(nearly)
    r, w = section.composite(), solved.warping()
    assert w.gj == r.ga * w.ej / r.get_ea()


# --- regions of different Poisson's ratios ------------------------------------------
#
# The shear functions of such a composite come from the solve weighted by the shear
# moduli, whose loads balance against each region's own E; the modulus-weighted
# solve balanced them against E (1 + nu) and left the rest on its pinned node, so
# the shear centre of a symmetric section wandered off its axis by a millimetre,
# one side or the other with the mesh.

SLAB = rect(-300, 400, 300, 550)
ROLLED_I = k.library.i_section(400.0, 180.0, 13.5, 8.6, 21.0, 8).shift(-90.0, 0.0)


def slab_on_i(nu_slab, nu_steel):
    return composite((SLAB, k.Material("C", 33000.0, nu_slab, 30.0, 1.0)),
                     (ROLLED_I, k.Material("S", 210000.0, nu_steel, 355.0, 1.0)))


def slab_web_flange():
    return composite((SLAB, CONCRETE), (rect(-10, 30, 10, 400), STEEL), (rect(-150, 0, 150, 30), ALUMINIUM))


SYMMETRIC = {
    "slab on I, ratios 0.2 and 0.3": (lambda: slab_on_i(0.2, 0.3), [[200.0, 8.0], [50.0, 2.0], [25.0, 1.0]]),
    "slab on I, ratios 0 and 0.45": (lambda: slab_on_i(0.0, 0.45), [[200.0, 8.0], [50.0, 2.0], [25.0, 1.0]]),
    "slab, web and flange, three ratios": (slab_web_flange, [[400.0, 40.0, 40.0], [100.0, 10.0, 10.0],
                                                             [25.0, 2.5, 2.5]]),
}


@pytest.mark.parametrize("name", SYMMETRIC)
def test_a_symmetric_composite_keeps_its_shear_centre_on_the_axis(name):
    make, meshes = SYMMETRIC[name]
    results = [make().analyze(sizes).warping() for sizes in meshes]
    for w in results:
        # Once +1.079, -1.150 and +1.142 mm for the first. What is left is the
        # meshes' own asymmetry, which the Trefftz centre (from the warping function
        # alone) shares to a tenth of a micrometre.
        assert abs(w.x_se) < 0.03, w.x_se
        assert abs(w.x_se - w.x_st) < 2e-4, (w.x_se, w.x_st)
    # The other figures of the shear functions settle as the mesh is refined (the
    # modulus-weighted solve's e_a_sy once spread over 17 % on the three-ratio stack).
    for name in ("y_se", "e_a_sx", "e_a_sy"):
        values = [getattr(w, name) for w in results]
        assert max(values) - min(values) < 4e-3 * abs(values[-1]), (name, values)


def test_ratios_that_meet_meet_the_one_ratio_analysis():
    # 1e-9 apart, the ratios take the shear-modulus solve; equal, the modulus-weighted
    # one: both describe the same section.
    apart, equal = slab_on_i(0.3 + 1e-9, 0.3), slab_on_i(0.3, 0.3)
    load = dict(vx=2e3, vy=-3e3, mzz=4e5)
    for sizes in ([200.0, 8.0], [50.0, 2.0]):
        a, b = apart.analyze(sizes), equal.analyze(sizes)
        wa, wb = a.warping(), b.warping()
        for name in ("x_se", "y_se", "x_st", "y_st"):
            assert getattr(wa, name) == pytest.approx(getattr(wb, name), rel=1e-7, abs=1e-8), name
        for name in ("e_a_sx", "e_a_sy", "e_a_s11", "e_a_s22", "egamma", "gj"):
            assert getattr(wa, name) == pytest.approx(getattr(wb, name), rel=1e-7), name
        at, expected = a.stress_at([(0.0, 450.0), (0.0, 200.0)], **load), b.stress_at([(0.0, 450.0), (0.0, 200.0)], **load)
        for p, q in zip(at, expected):
            assert (p.sig_zx, p.sig_zy) == pytest.approx((q.sig_zx, q.sig_zy), rel=1e-7, abs=1e-12)


# Three rectangles of three materials, asymmetric both ways: steel 100 x 200, concrete
# (ratio 0) 100 x 60 beside its foot, and a material of ratio 0.45 above that.
THREE_RATIOS = [((0, 0, 100, 200), (210000.0, 0.3)), ((100, 0, 200, 60), (33000.0, 0.0)),
                ((100, 60, 160, 200), (70000.0, 0.45))]
TWO_RATIOS = [((0, 0, 100, 200), (210000.0, 0.3)), ((100, 0, 200, 60), (33000.0, 0.2)),
              ((100, 60, 160, 200), (33000.0, 0.2))]


def of_rectangles(table):
    return composite(*((rect(*r), k.Material(f"m{i}", e, nu, 1.0, 0.0)) for i, (r, (e, nu)) in enumerate(table)))


def gauss_grid(box, cells, order=3):
    """Points and weights of a Gauss rule on a grid of cells over the box."""
    g, w = np.polynomial.legendre.leggauss(order)
    axes = []
    for lo, hi in ((box[0], box[2]), (box[1], box[3])):
        edges = np.linspace(lo, hi, cells + 1)
        h = np.diff(edges)[:, None]
        axes.append(((edges[:-1, None] + h * (g + 1) / 2).ravel(), (h * w / 2).ravel()))
    (px, wx), (py, wy) = axes
    x, y = np.meshgrid(px, py, indexing="ij")
    return np.column_stack([x.ravel(), y.ravel()]), np.outer(wx, wy).ravel()


@pytest.mark.parametrize("table", [TWO_RATIOS, THREE_RATIOS], ids=["two ratios", "three ratios"])
def test_the_shear_stresses_carry_the_force_at_the_shear_centre(table):
    """Integrated on a grid of their own, the shear stresses of vx and vy add up to the
    force, and their moment about the centroid is the force at the shear centre. The
    modulus-weighted solve gave 981 N of 1000 and a moment at 1.4 mm from its centre."""
    section = of_rectangles(table)
    solved = section.analyze([20.0, 20.0, 20.0])
    w, r = solved.warping(), section.composite()
    points, weights = zip(*(gauss_grid(box, 25) for box, _ in table))
    points, weights = np.vstack(points), np.concatenate(weights)
    x, y = points[:, 0] - r.cx, points[:, 1] - r.cy
    for action, along, lever in (("vx", 0, -w.y_se), ("vy", 1, w.x_se)):
        sampled = solved.stress_at([tuple(p) for p in points], **{action: 1000.0})
        tau = np.array([(s.sig_zx, s.sig_zy) for s in sampled])
        assert weights @ tau[:, along] == pytest.approx(1000.0, rel=2e-4), action
        assert weights @ tau[:, 1 - along] == pytest.approx(0.0, abs=0.05), action
        moment = weights @ (x * tau[:, 1] - y * tau[:, 0])
        # 5 N mm, 5 um of lever: the grid's error on a field that jumps between elements.
        assert moment == pytest.approx(1000.0 * lever, abs=5.0), action


@pytest.mark.parametrize("table", [TWO_RATIOS, THREE_RATIOS], ids=["two ratios", "three ratios"])
def test_the_shear_properties_match_an_independent_solution(table):
    """Linear triangles on a 1 mm grid, a zero-mean multiplier and an LU factor
    (composite_shear_reference) against six-node triangles, a pinned node and a
    Cholesky factor: the shear centres to 0.01 mm, the shear areas to 2e-4, the
    warping constant, whose linear triangles converge slowest, to 1.5e-3."""
    w = of_rectangles(table).analyze([2.0, 2.0, 2.0]).warping()
    ref = shear_reference([box for box, _ in table], [m for _, m in table], 1.0)
    assert ref["force_x"] == pytest.approx(1.0, rel=1e-9) and ref["force_y"] == pytest.approx(1.0, rel=1e-9)
    assert (w.x_se, w.y_se) == pytest.approx((ref["x_se"], ref["y_se"]), abs=0.01)
    assert (w.e_a_sx, w.e_a_sy) == pytest.approx((ref["e_a_sx"], ref["e_a_sy"]), rel=2e-4)
    assert w.egamma == pytest.approx(ref["egamma"], rel=1.5e-3)


def test_one_material_in_two_regions_is_a_solid_circle():
    _, solved = disc_in_ring(STEEL)
    w = solved.warping()
    # The 64-gon's polar moment is 0.32% below the circle's.
    assert w.ej == pytest.approx(200000.0 * math.pi * 100.0**4 / 32, rel=5e-3)
    assert close(w.gj, w.ej / (2 * 1.3))


def test_one_convex_region_is_the_single_material_analysis():
    geometry = k.library.rectangular_section(100.0, 50.0)
    single = k.Section(geometry, STEEL).analyze(20.0)
    solved = composite((geometry, STEEL)).analyze([20.0])
    assert np.array_equal(solved.mesh_nodes(), single.mesh_nodes())
    w, s = solved.warping(), single.warping()
    assert close(w.ej, 200000.0 * s.j) and close(w.egamma, 200000.0 * s.cw)
    assert close(w.e_a_sx, 200000.0 * s.a_sx) and close(w.e_a_s22, 200000.0 * s.a_s22)
    for name in ("x_se", "y_se", "x_st", "y_st"):
        assert getattr(w, name) == pytest.approx(getattr(s, name), rel=EXACT, abs=1e-12), name
    load = dict(n=1e4, vx=2e3, vy=-3e3, mxx=1e6, myy=-2e5, m11=3e5, m22=1e5, mzz=4e5)
    field, expected = solved.stress(**load).regions[0].stress, single.stress(**load)
    for key in k.StressResult.keys():
        assert np.allclose(field[key], expected[key], rtol=0, atol=1e-12 * np.abs(expected["vm"]).max()), key
    at, expected_at = solved.stress_at([(20.0, 70.0)], **load)[0], single.stress_at([(20.0, 70.0)], **load)[0]
    assert at.sig_vm == pytest.approx(expected_at.sig_vm, rel=EXACT)


def test_region_mesh_sizes_must_match_the_regions():
    for method in (STRIP.analyze, STRIP.warping):
        with pytest.raises(k.KorvalError) as info:
            method([1.0, 1.0, 1.0])
        assert str(info.value) == "unsupported operation: region_mesh_sizes has 3 values for 2 regions"
    with pytest.raises(k.KorvalError, match="^unsupported operation: region_mesh_sizes has 0 values for 2 regions$"):
        STRIP.analyze([])
    with pytest.raises(TypeError) as info:
        STRIP.analyze("12")
    assert str(info.value) == "Can't extract `str` to `Vec`"
    assert info.value.__notes__ == ["while processing 'region_mesh_sizes'"]


def test_separate_regions_cannot_be_solved_as_one():
    apart = composite((rect(0, 0, 10, 10), STEEL), (rect(20, 0, 30, 10), ALUMINIUM))
    with pytest.raises(k.KorvalError) as info:
        apart.warping([5.0, 5.0])
    assert str(info.value).startswith("singular warping system: disjoint multi-region section")


@pytest.mark.parametrize(
    "modulus, poissons_ratio, refused",
    [
        (0.0, 0.3, "elastic_modulus must be a finite positive value, got 0"),
        (-1000.0, 0.3, "elastic_modulus must be a finite positive value, got -1000"),
        (math.nan, 0.2, "elastic_modulus must be a finite positive value, got NaN"),
        (30000.0, math.nan, "poissons_ratio must be a finite value, got NaN"),
    ],
)
def test_a_region_without_positive_stiffness_never_reaches_the_composite(modulus, poissons_ratio, refused):
    # Such a region once gave NaN or inf centroids and stiffnesses from composite(),
    # inf yield moments, and an analysis failing with "reduced warping system is not
    # positive-definite", naming no material: the material is refused where it is made.
    with pytest.raises(k.KorvalError, match=f'^unsupported operation: Material "void": {refused}$'):
        k.Material("void", modulus, poissons_ratio, 1.0, 0.0)


def test_warping_matches_the_solved_handle():
    direct, solved = STRIP.warping([0.5, 0.5]), STRIP.analyze([0.5, 0.5])
    assert (direct.ej, direct.gj, direct.x_se) == (solved.warping().ej, solved.warping().gj, solved.warping().x_se)
    assert solved.warping() is not solved.warping()
    nodes = solved.mesh_nodes()
    assert nodes.shape[1] == 2 and nodes.dtype == "float64" and nodes is not solved.mesh_nodes()


# --- per-material stresses -----------------------------------------------------------


@pytest.fixture(scope="module")
def strip_solved():
    return STRIP.analyze([0.5, 0.25])


def region_nodes(nodes):
    """Node masks of the strip's steel (y <= 2) and aluminium (y >= 2) regions."""
    y = nodes[:, 1]
    return [y <= 2.0 + 1e-12, y >= 2.0 - 1e-12]


def test_axial_force_stresses_each_material_by_its_modulus(strip_solved):
    result = strip_solved.stress(n=6100.0)
    assert type(result) is k.CompositeStressResult
    regions = result.regions
    assert [type(r) for r in regions] == [k.RegionStress] * 2
    assert [r.material for r in regions] == ["steel", "aluminium"]
    masks = region_nodes(strip_solved.mesh_nodes())
    assert masks[0].sum() + masks[1].sum() > len(masks[0])  # interface nodes are in both
    for region, mask, e in zip(regions, masks, (200000.0, 70000.0)):
        n_zz = region.stress["n_zz"]
        assert len(n_zz) == len(mask)
        assert np.allclose(n_zz[mask], 6100.0 * e / 6.1e6, rtol=1e-12, atol=0)
        assert np.all(n_zz[~mask] == 0.0) and np.all(region.stress["vm"][~mask] == 0.0)


def test_bending_stress_is_linear_in_each_material(strip_solved):
    r = STRIP.composite()
    nodes = strip_solved.mesh_nodes()
    regions = strip_solved.stress(mxx=1e5).regions
    for region, mask, e in zip(regions, region_nodes(nodes), (200000.0, 70000.0)):
        expected = e * 1e5 * (nodes[mask, 1] - r.cy) / r.e_ixx_c
        assert np.allclose(region.stress["mxx_zz"][mask], expected, rtol=0, atol=1e-12 * np.abs(expected).max())
        assert np.allclose(region.stress["zz"][mask], expected, rtol=0, atol=1e-12 * np.abs(expected).max())


def test_torque_shears_each_material_by_its_modulus(steel_and_soft):
    _, solved = steel_and_soft
    ej = solved.warping().ej
    points = [(10.0, 0.0), (0.0, 20.0), (14.0, 14.0), (30.0, 0.0), (0.0, -40.0), (-30.0, 30.0)]
    sampled = solved.stress_at(points, mzz=1e6)
    assert [p.region for p in sampled] == [1, 1, 1, 0, 0, 0]
    assert [p.material for p in sampled] == ["soft"] * 3 + ["steel"] * 3
    for p in sampled:
        e = 30000.0 if p.region == 1 else 200000.0
        assert p.sig_zxy == pytest.approx(e * 1e6 * math.hypot(p.x, p.y) / ej, rel=1e-4)


def test_torque_shears_each_material_by_its_shear_modulus_when_ratios_differ():
    # A steel core (nu 0.3) in a concrete ring (nu 0.2): G is not proportional to E,
    # and the exact field is T G_r r / GJ. The modulus-weighted warping function
    # would put the core 5.7 % and the ring 2.4 % off.
    section, solved = disc_in_ring(STEEL, CONCRETE, size=10.0)
    gj = solved.warping().gj
    points = [(10.0, 0.0), (0.0, 20.0), (14.0, 14.0), (30.0, 0.0), (0.0, -40.0), (-30.0, 30.0)]
    sampled = solved.stress_at(points, mzz=1e6)
    assert [p.material for p in sampled] == ["steel"] * 3 + ["concrete"] * 3
    for p in sampled:
        g = (STEEL if p.region == 1 else CONCRETE).shear_modulus
        assert p.sig_zxy == pytest.approx(g * 1e6 * math.hypot(p.x, p.y) / gj, rel=1e-3)
    # The other actions keep their modulus-weighted fields: an axial force stresses
    # each material by its modulus.
    axial = solved.stress_at(points, n=1e6)
    for p in axial:
        e = (STEEL if p.region == 1 else CONCRETE).elastic_modulus
        assert p.sig_zz == pytest.approx(e * 1e6 / section.composite().get_ea(), rel=1e-12)


def test_points_on_the_interface_carry_the_stress_of_their_region(strip_solved):
    sampled = strip_solved.stress_at([(x, 2.0) for x in (0.5, 3.3, 5.0, 9.9)], n=6100.0)
    assert type(sampled[0]) is k.CompositePointStress
    for p in sampled:
        e = (200000.0, 70000.0)[p.region]
        assert p.material == ("steel", "aluminium")[p.region]
        assert p.sig_zz == pytest.approx(6100.0 * e / 6.1e6, rel=1e-12)
        assert p.y == 2.0 and p.sig_vm == pytest.approx(abs(p.sig_zz), rel=1e-12)


def test_stress_at_failures_and_empty_list(strip_solved):
    assert strip_solved.stress_at([], mzz=1.0) == []
    with pytest.raises(k.KorvalError) as info:
        strip_solved.stress_at([(5.0, 1.0), (5.0, 7.5)])
    assert str(info.value) == "point outside section domain: point (5, 7.5) is outside the section mesh"
    with pytest.raises(TypeError) as info:
        strip_solved.stress_at([[5.0, 1.0]])
    assert info.value.__notes__ == ["while processing 'points'"]


def test_stress_result_objects(strip_solved):
    result = strip_solved.stress(mxx=1.0, vy=2.0)
    first, second = result.regions, result.regions
    assert first is not second and first == second
    assert all(a is b for a, b in zip(first, second))
    region = first[1]
    assert region.stress is region.stress and type(region.stress) is k.StressResult
    # `stress` is a read-only object member, not a computed attribute.
    assert type(vars(k.RegionStress)["stress"]).__name__ == "member_descriptor"
    with pytest.raises(AttributeError):
        region.stress = None
    with pytest.raises(AttributeError):
        del region.stress
    assert type(vars(k.RegionStress)["material"]).__name__ == "getset_descriptor"
    assert region.material == "aluminium"
    assert len(region.stress["vm"]) == len(strip_solved.mesh_nodes())
    zero = strip_solved.stress().regions
    assert all(np.all(r.stress[key] == 0.0) for r in zero for key in k.StressResult.keys())
