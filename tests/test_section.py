"""Section: construction and the mesh-free methods."""

import math

import pytest

import korval as k

RECT = k.library.rectangular_section(100.0, 50.0)  # d = 100 tall, b = 50 wide
STEEL = k.Material("S355", 210000.0, 0.3, 355.0, 7.85e-6)
NEEDS_MATERIAL = ("modulus-weighted (e*) property requires a material; assign one via "
                  "Section(geometry, material=...)")


def test_construction_forms():
    for section in (k.Section(RECT), k.Section(RECT, None), k.Section(geometry=RECT, material=STEEL)):
        assert isinstance(section, k.Section)
    assert k.Section.__text_signature__ == "(geometry, material=None)"
    assert k.Section.__doc__.startswith("A cross-section to analyse: geometry plus an optional single material.")


@pytest.mark.parametrize(
    "args, note",
    [
        ((k.CompoundGeometry([k.MaterialRegion(RECT, STEEL)]),), "geometry"),
        (([(0.0, 0.0), (1.0, 0.0), (0.0, 1.0)],), "geometry"),
        ((RECT, "steel"), "material"),
    ],
)
def test_wrong_argument_types(args, note):
    with pytest.raises(TypeError) as info:
        k.Section(*args)
    assert info.value.__notes__ == [f"while processing '{note}'"]


def test_modulus_weighted_properties():
    for method in (k.Section.ea, k.Section.eic):
        with pytest.raises(k.KorvalError) as info:
            method(k.Section(RECT))
        assert str(info.value) == NEEDS_MATERIAL
    section = k.Section(RECT, STEEL)
    assert section.ea() == 1.05e9
    moments = section.eic()
    assert type(moments) is tuple and len(moments) == 3
    eixx, eiyy, eixy = moments
    assert eixx == pytest.approx(210000.0 * 50.0 * 100.0**3 / 12, rel=1e-14)
    assert eiyy == pytest.approx(210000.0 * 100.0 * 50.0**3 / 12, rel=1e-14)
    assert eixy == pytest.approx(0.0, abs=1e-3)


def test_mesh_free_properties():
    section = k.Section(RECT)
    g = section.geometric()
    assert type(g) is k.GeometricResults
    assert (g.area, g.cx, g.cy) == (5000.0, 25.0, 50.0)
    first, second = section.plastic(), section.plastic()
    assert type(first) is k.PlasticResults
    assert [first.sxx, first.syy, first.x_pna, first.y_pna] == [second.sxx, second.syy, second.x_pna, second.y_pna]
    assert first.sxx == pytest.approx(50.0 * 100.0**2 / 4, rel=1e-6)
    assert section.geometric().area == 5000.0  # unchanged by any call


def rectangle_torsion_constant(b, t, terms=50):
    """Series solution for a b x t rectangle (b >= t)."""
    total = sum(math.tanh((2 * n + 1) * math.pi * b / (2 * t)) / (2 * n + 1) ** 5 for n in range(terms))
    return t**3 * b / 3 * (1 - 192 * t / (math.pi**5 * b) * total)


def test_analyze_handle():
    section = k.Section(RECT)
    solved = section.analyze(50)
    assert type(solved) is k.SolvedSection
    g, ref = solved.geometric(), section.geometric()
    assert [g.area, g.ixx_c, g.perimeter] == [ref.area, ref.ixx_c, ref.perimeter]
    assert solved.plastic().sxx == section.plastic().sxx
    nodes, elements, omega = solved.mesh_nodes(), solved.mesh_elements(), solved.warping_field()
    assert nodes.shape == (len(omega), 2) and nodes.dtype == "float64"
    assert elements.shape == (solved.n_elements, 6) and elements.dtype == "uint64"
    assert solved.min_angle_deg <= 60.0
    first, second = solved.warping(), solved.warping()
    assert first is not second and first.j == second.j
    assert k.Section(RECT).analyze(1).n_elements > 0  # an int size is accepted


def test_mesh_arrays_are_in_the_global_frame():
    shifted = k.Geometry([[(1000, 0), (1100, 0), (1100, 50), (1000, 50)]])
    nodes = k.Section(shifted).analyze(50).mesh_nodes()
    assert nodes[:, 0].min() >= 1000 and nodes[:, 0].max() <= 1100


def test_poissons_ratio_changes_shear_properties_not_torsion():
    plain = k.Section(RECT).analyze(20).warping()
    steel = k.Section(RECT, STEEL).analyze(20).warping()
    assert steel.j == pytest.approx(plain.j, rel=1e-12)
    assert steel.a_sx != pytest.approx(plain.a_sx, rel=1e-6)


@pytest.mark.parametrize("b, t", [(100.0, 50.0), (200.0, 20.0)])
def test_rectangle_torsion_constant_against_the_series(b, t):
    j = k.Section(k.library.rectangular_section(t, b)).analyze(b * t / 400).warping().j
    assert j == pytest.approx(rectangle_torsion_constant(b, t), rel=2e-3)


def test_circle_torsion_and_shear_areas_without_material():
    solved = k.Section(k.library.circular_section(100.0, 256)).analyze(4.0).warping()
    assert solved.j == pytest.approx(math.pi * 100.0**4 / 32, rel=5e-3)
    # With nu = 0 the shear area of a solid circle is 6/7 of its area, of a rectangle 5/6.
    area = k.library.circular_section(100.0, 256).area
    assert solved.a_sx == pytest.approx(6 / 7 * area, rel=1e-5)
    assert solved.a_sy == pytest.approx(6 / 7 * area, rel=1e-5)
    rect = k.Section(RECT).analyze(5.0).warping()
    assert rect.a_sx == pytest.approx(5 / 6 * RECT.area, rel=1e-5)
    assert rect.a_sy == pytest.approx(5 / 6 * RECT.area, rel=1e-5)


@pytest.mark.parametrize(
    "geometry, message",
    [
        (k.Geometry([[(0, 0), (10, 0), (10, 10), (0, 10)], [(20, 0), (30, 0), (30, 10), (20, 10)]]),
         "singular warping system: disjoint multi-region section: warping torsion is coupled across "
         "components; solve each connected region separately"),
    ],
)
def test_analysis_failures(geometry, message):
    with pytest.raises(k.KorvalError) as info:
        k.Section(geometry).analyze(5.0)
    assert str(info.value) == message


@pytest.mark.parametrize("size, shown", [(0.0, "0"), (-1.0, "-1")])
def test_impossible_mesh_sizes_are_refused_naming_the_mesh_size(size, shown):
    # Once the refinement ran to its vertex cap and failed as not converging.
    with pytest.raises(k.KorvalError) as info:
        k.Section(RECT).analyze(size)
    assert str(info.value) == f"unsupported operation: mesh_size must be a finite positive value, got {shown}"


def test_analyze_argument_errors():
    with pytest.raises(TypeError) as info:
        k.Section(RECT).analyze("a")
    assert info.value.__notes__ == ["while processing 'mesh_size'"]
    with pytest.raises(TypeError, match="cannot create 'builtins.SolvedSection' instances"):
        k.SolvedSection()
