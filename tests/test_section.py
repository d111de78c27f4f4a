"""Section: construction and the mesh-free methods."""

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
    with pytest.raises(k.KorvalError) as info:
        k.Section(RECT).ea()
    assert str(info.value) == NEEDS_MATERIAL
    with pytest.raises(k.KorvalError):
        k.Section(RECT).eic()
    section = k.Section(RECT, STEEL)
    assert section.ea() == 1.05e9
    eixx, eiyy, eixy = section.eic()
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
