"""Geometry, Material, MaterialRegion and CompoundGeometry through the public module."""

import math
import weakref

import pytest

import korval as k

RECT = [(0.0, 0.0), (10.0, 0.0), (10.0, 20.0), (0.0, 20.0)]
HOLE = [(2.0, 2.0), (4.0, 2.0), (4.0, 4.0), (2.0, 4.0)]


def square(x0, y0, size):
    return [(x0, y0), (x0 + size, y0), (x0 + size, y0 + size), (x0, y0 + size)]


def notes(error):
    return getattr(error, "__notes__", [])


def test_rectangle_and_holed_rectangle():
    g = k.Geometry([RECT])
    assert (g.area, g.perimeter, g.bounds) == (200.0, 60.0, (0.0, 0.0, 10.0, 20.0))
    h = k.Geometry([RECT], [HOLE])
    assert h.area == 196.0
    outers, holes = h.contours()
    assert len(outers) == 1 and len(holes) == 1 and len(holes[0]) == 4


def test_nest_of_three_squares_from_polygons():
    g = k.Geometry.from_polygons([square(0, 0, 10), square(2, 2, 6), square(4, 4, 2)])
    assert g.area == 100 - 36 + 4


def test_booleans_methods_and_operators_agree():
    a = k.Geometry([RECT])
    b = k.Geometry([square(5, 5, 10)])
    for method, op in [("union", "__or__"), ("difference", "__sub__"),
                       ("intersection", "__and__"), ("symmetric_difference", "__xor__")]:
        assert getattr(a, method)(b).area == getattr(a, op)(b).area
    assert (a | b).area + (a & b).area == pytest.approx(a.area + b.area, abs=1e-9)


def test_grid_snapping_of_a_thin_rectangle():
    thin = k.Geometry([[(0, 0), (1000, 0), (1000, 0.1), (0, 0.1)]])
    assert thin.area == 100.00038146972656
    assert (thin | thin).area == 100.00038146972656


@pytest.mark.parametrize("other", [5, "x", None, 1.5])
def test_operators_answer_not_implemented(other):
    g = k.Geometry([RECT])
    for op in ("&", "-", "|", "^"):
        with pytest.raises(TypeError, match="unsupported operand"):
            eval(f"g {op} other")
        with pytest.raises(TypeError, match="unsupported operand"):
            eval(f"other {op} g")


def test_boolean_method_needs_a_geometry():
    with pytest.raises(TypeError) as info:
        k.Geometry([RECT]).union(5)
    assert str(info.value) == "'int' object is not an instance of 'Geometry'"
    assert notes(info.value) == ["while processing 'other'"]


@pytest.mark.parametrize(
    "args, kind, message, note",
    [
        (([[(0, 0), (1, 0)]],), k.KorvalError, "degenerate polygon: contour has 2 vertices (minimum 3)", None),
        (([],), k.KorvalError, "non-positive material area: no outer contours", None),
        (("abc",), TypeError, "Can't extract `str` to `Vec`", "outers"),
        (([[[0, 0], [1, 0], [1, 1]]],), TypeError, "'list' object is not an instance of 'tuple'", "outers"),
        (([[(0, 0, 1), (1, 0), (1, 1)]],), ValueError,
         "expected tuple of length 2, but got tuple of length 3", "outers"),
        (([[(0, 0), (1, 0), (0, 0)]],), k.KorvalError, "non-positive material area: net area <= 0", None),
        (([[(0, 0), (float("nan"), 0), (1, 1)]],), k.KorvalError, "degenerate polygon: non-finite coordinate", None),
    ],
)
def test_construction_errors(args, kind, message, note):
    with pytest.raises(kind) as info:
        k.Geometry(*args)
    assert str(info.value) == message
    assert notes(info.value) == ([f"while processing '{note}'"] if note else [])


def test_argument_messages_of_geometry_methods():
    g = k.Geometry([RECT])
    with pytest.raises(TypeError) as info:
        g.offset_perimeter()
    assert str(info.value) == "Geometry.offset_perimeter() missing 1 required positional argument: 'amount'"
    with pytest.raises(TypeError) as info:
        g.shift(1.0, 2.0, 3.0)
    assert str(info.value) == "Geometry.shift() takes 2 positional arguments but 3 were given"
    with pytest.raises(TypeError) as info:
        g.rotate(1.0, None, 3.0)
    assert str(info.value) == "Geometry.rotate() takes from 1 to 2 positional arguments but 3 were given"
    with pytest.raises(OverflowError) as info:
        g.offset_perimeter(1.0, -3)
    assert notes(info.value) == ["while processing 'n_segments'"]
    assert g.rotate(30.0, None).bounds == g.rotate(30.0).bounds
    with pytest.raises(TypeError) as info:
        g.mirror("x", None)
    assert notes(info.value) == ["while processing 'about'"]


def test_transforms_move_the_bounds():
    g = k.Geometry([RECT])
    assert g.shift(1, 2).bounds == (1.0, 2.0, 11.0, 22.0)
    assert g.mirror("x").bounds == (0.0, -20.0, 10.0, 0.0)
    assert g.mirror("Y", 5.0).bounds == (0.0, 0.0, 10.0, 20.0)
    assert g.align_center().bounds == (-5.0, -10.0, 5.0, 10.0)
    xmin, ymin, xmax, ymax = g.rotate(90, (0, 0)).bounds
    assert (xmin, ymin, xmax, ymax) == pytest.approx((-20.0, 0.0, 0.0, 10.0), abs=1e-12)
    right = g.align_to(k.Geometry([square(100, 100, 4)]), "right")
    assert right.bounds[0] == 104.0


@pytest.mark.parametrize(
    "call, message",
    [
        (lambda g: g.mirror("z"), "mirror axis must be 'x' or 'y', got \"z\""),
        (lambda g: g.align_to(g, "Left"), 'align_to side must be left/right/top/bottom, got "Left"'),
        (lambda g: g.complete_symmetry("q"), 'unsupported operation: unknown SYMETRIE "q" (expected Y, Z, or YZ)'),
        (lambda g: g.rotate(float("nan")), "degenerate polygon: non-finite coordinate"),
        (lambda g: g.shift(float("inf"), 0.0), "degenerate polygon: non-finite coordinate"),
    ],
)
def test_refused_words_and_non_finite_moves(call, message):
    with pytest.raises(k.KorvalError) as info:
        call(k.Geometry([RECT]))
    assert str(info.value) == message


def test_offset_split_and_symmetry():
    sq = k.Geometry([square(0, 0, 10)])
    assert sq.offset_perimeter(1.0).area == pytest.approx(100 + 40 + math.pi, abs=0.01)
    left, right = sq.split((0, 5), (1, 5))
    assert left.area == pytest.approx(50.0) and right.area == pytest.approx(50.0)
    below, none = sq.split((0, -5), (1, -5))
    assert none is None or below is None
    far = k.Geometry([[(10000, 0), (10100, 0), (10100, 20), (10000, 20)]])
    up, down = far.split((0, 10), (1, 10))
    assert up is not None and down is not None
    assert sq.complete_symmetry("yz").area == 400.0


def test_geometry_class_surface():
    assert k.Geometry.__module__ == "builtins"
    assert k.Geometry.__text_signature__ == "(outers, holes=None)"
    assert k.Geometry.__doc__ == "A cross-section material region built from outer contours minus holes."
    with pytest.raises(TypeError):
        weakref.ref(k.Geometry([RECT]))
    with pytest.raises(TypeError):
        type("Sub", (k.Geometry,), {})
    for cls in (k.GeometricResults, k.PlasticResults):
        with pytest.raises(TypeError, match=f"^cannot create 'builtins.{cls.__name__}' instances$"):
            cls()
        assert cls.__text_signature__ is None


def test_material():
    m = k.Material("S355", 210000.0, 0.3, 355.0, 7.85e-6)
    assert repr(m) == 'Material(name="S355", E=210000, nu=0.3)'
    assert m.shear_modulus == 210000 / 2.6
    assert (m.name, m.elastic_modulus, m.poissons_ratio, m.yield_strength, m.density) == (
        "S355", 210000.0, 0.3, 355.0, 7.85e-6)
    assert repr(k.Material('a"b\n', 1.0, 0.0, 0.0, 0.0)) == 'Material(name="a\\"b\\n", E=1, nu=0)'
    # A ratio of -1 once gave an infinite shear modulus.
    with pytest.raises(k.KorvalError, match=r'^unsupported operation: Material "x": poissons_ratio must be above -1'):
        k.Material("x", 1.0, -1.0, 0.0, 0.0)
    with pytest.raises(TypeError) as info:
        k.Material("S355", 210000.0)
    assert str(info.value) == ("Material.__new__() missing 3 required positional arguments: "
                               "'poissons_ratio', 'yield_strength', and 'density'")


def test_material_region_and_compound():
    m = k.Material("S", 2.0, 0.3, 1.0, 0.5)
    with pytest.raises(TypeError) as info:
        k.MaterialRegion(None, m)
    assert str(info.value) == "'None' is not an instance of 'Geometry'"
    assert notes(info.value) == ["while processing 'geometry'"]
    left = k.MaterialRegion(k.Geometry([square(0, 0, 10)]), m)
    right = k.MaterialRegion(k.Geometry([square(10, 0, 10)]), m)
    c = k.CompoundGeometry([left, right])
    assert (c.area, c.ea, c.mass, c.perimeter, c.n_regions) == (200.0, 400.0, 100.0, 60.0, 2)
    overlap = k.CompoundGeometry([left, k.MaterialRegion(k.Geometry([square(5, 0, 10)]), m)])
    assert overlap.area == 200.0 and overlap.perimeter == 50.0
    with pytest.raises(k.KorvalError) as info:
        k.CompoundGeometry([])
    assert str(info.value) == "non-positive material area: no material regions"
