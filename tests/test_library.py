"""The shape library: areas and moments against the closed forms of the same
polygons, the dimension checks, and the submodule's surface."""

import math

import pytest

import korval as k
import korval._korval_test as ext
from conftest import requires_plain_allocator

lib = k.library


# Irrational vertices are snap-rounded to steps of about 2e-9 of the half-extent.
SNAPPED = 1e-8


def ngon_area(d, n):
    return n * (d / 2) ** 2 * math.sin(2 * math.pi / n) / 2


def ngon_ixx(d, n):
    """Second moment of a regular n-gon of circumradius d/2 about a centroidal axis."""
    r = d / 2
    return n * r**4 * math.sin(2 * math.pi / n) * (2 + math.cos(2 * math.pi / n)) / 24


@pytest.mark.parametrize(
    "make, area, rel",
    [
        (lambda: lib.rectangular_section(100.0, 50.0), 5000.0, 0.0),
        (lambda: lib.triangular_section(30.0, 40.0), 600.0, 0.0),
        (lambda: lib.circular_section(100.0, 64), ngon_area(100.0, 64), SNAPPED),
        (lambda: lib.circular_section_by_area(500.0, 32), 500.0, 1e-9),
        (lambda: lib.elliptical_section(100.0, 50.0, 64), ngon_area(100.0, 64) / 2, SNAPPED),
        (lambda: lib.circular_hollow_section(100.0, 10.0, 48), ngon_area(100.0, 48) - ngon_area(80.0, 48), SNAPPED),
        (lambda: lib.rectangular_hollow_section(100.0, 50.0, 5.0, 0.0, 8), 5000.0 - 90.0 * 40.0, SNAPPED),
        (lambda: lib.box_girder_section(100.0, 200.0, 200.0, 10.0, 10.0, 10.0), 200 * 100 - 180 * 80, SNAPPED),
        (lambda: lib.i_section(200.0, 100.0, 10.0, 6.0, 0.0, 8), 2 * 100 * 10 + 180 * 6, SNAPPED),
        (lambda: lib.channel_section(200.0, 75.0, 10.0, 6.0, 0.0, 4), 2 * 75 * 10 + 180 * 6, SNAPPED),
        (lambda: lib.tee_section(200.0, 100.0, 10.0, 6.0, 0.0, 4), 100 * 10 + 190 * 6, SNAPPED),
        (lambda: lib.cruciform_section(200.0, 100.0, 10.0, 0.0, 4), 200 * 10 + 100 * 10 - 100, SNAPPED),
        (lambda: lib.angle_section(100.0, 80.0, 10.0, 0.0, 0.0, 4), 100 * 10 + 70 * 10, SNAPPED),
    ],
)
def test_areas_against_closed_forms(make, area, rel):
    g = make()
    if rel == 0.0:
        assert g.area == area
    else:
        assert g.area == pytest.approx(area, rel=rel)


def test_circle_second_moment_of_the_ngon():
    for n in (16, 64, 256):
        r = ext.geometric_of(lib.circular_section(100.0, n))
        assert r.ixx_c == pytest.approx(ngon_ixx(100.0, n), rel=SNAPPED)
        assert r.iyy_c == pytest.approx(ngon_ixx(100.0, n), rel=SNAPPED)


def test_rectangle_second_moments_exact():
    r = ext.geometric_of(lib.rectangular_section(100.0, 50.0))
    assert r.ixx_c == pytest.approx(50.0 * 100.0**3 / 12, rel=1e-15)
    assert r.iyy_c == pytest.approx(100.0 * 50.0**3 / 12, rel=1e-15)


def test_filleted_i_section_converges_to_the_closed_form():
    d, b, t_f, t_w, r = 200.0, 100.0, 10.0, 6.0, 12.0
    exact = 2 * b * t_f + (d - 2 * t_f) * t_w + (4 - math.pi) * r * r
    errors = [lib.i_section(d, b, t_f, t_w, r, n).area - exact for n in (4, 8, 16, 32)]
    assert all(e > 0 for e in errors)  # chords cut inside the fillets: extra material
    for coarse, fine in zip(errors, errors[1:]):
        assert fine < coarse / 3  # second order in the number of fillet points


@pytest.mark.parametrize(
    "make, message",
    [
        (lambda: lib.angle_section(100.0, 80.0, 10.0, 5.0, 12.0, 4),
         "degenerate polygon: angle toe radius r_t cannot exceed thickness t"),
        (lambda: lib.caisson_section(2000.0, 10000.0, 250.0, 300.0, 5000.0, 400.0, 400.0, 200.0, 0.0,
                                     0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0),
         "degenerate polygon: CAISSON: need 0 < le < lt/2 (no cantilever -> use box_girder_section)"),
        (lambda: lib.tee_encorbellement(1000.0, 2000.0, 200.0, 250.0, 1000.0, 0.0, 0.0),
         "degenerate polygon: TE_ENCORBELLEMENT: cantilevers wider than the total width (web <= 0)"),
        (lambda: lib.tee_encorbellement(1000.0, 2000.0, 0.0, 250.0, 500.0, 0.0, 0.0),
         "degenerate polygon: TE_ENCORBELLEMENT: table thickness must satisfy 0 < ho < ht and he > 0"),
        (lambda: lib.i_section_asymmetric(100.0, 10.0, 100.0, 100.0, 60.0, 50.0, 0.0, 0.0, 0.0, 0.0),
         "degenerate polygon: asymmetric I: flange thicknesses exceed the total height"),
        (lambda: lib.i_section_asymmetric(100.0, 200.0, 100.0, 100.0, 10.0, 10.0, 0.0, 0.0, 0.0, 0.0),
         "degenerate polygon: asymmetric I: web is wider than a flange"),
    ],
)
def test_dimension_checks(make, message):
    with pytest.raises(k.KorvalError) as info:
        make()
    assert str(info.value) == message


def test_caisson_haunch_reaching_the_table_is_refused():
    # hj = ht - ho would divide by zero: refused with the haunch message.
    ht, ho = 2000.0, 300.0
    with pytest.raises(k.KorvalError) as info:
        lib.caisson_section(ht, 10000.0, 250.0, ho, 2000.0, 400.0, 400.0, 200.0, 0.0, 0.0, 0.0,
                            0.0, 0.0, 0.0, 0.0, ht - ho, 500.0)
    assert str(info.value) == ("degenerate polygon: CAISSON: cantilever joue exceeds the web height "
                               "(hj) or reaches the centre (lj)")


def test_negative_dimensions_are_not_refused():
    assert lib.rectangular_section(10.0, -5.0).area == 50.0
    assert lib.circular_section(-100.0, 16).area == lib.circular_section(100.0, 16).area


@pytest.mark.parametrize(
    "make, name",
    [
        (lambda: lib.rectangular_section(float("nan"), 1.0), "d"),
        (lambda: lib.circular_section(float("inf"), 8), "d"),
        # A NaN lip once vanished from the outline, a NaN end point gave NaN points.
        (lambda: lib.cee_section(100.0, 50.0, float("nan"), 3.0, 5.0, 4), "l"),
        (lambda: lib.zed_section(100.0, 50.0, 40.0, float("-inf"), 3.0, 5.0, 4), "l"),
        (lambda: lib.points_droite((0.0, 0.0), (float("nan"), 1.0), 3), "p1"),
        (lambda: lib.points_arc(0.0, 0.0, 10.0, 0.0, float("inf"), 4), "theta1"),
        (lambda: lib.points_cercle(0.0, float("nan"), 10.0, 4), "cy"),
    ],
)
def test_non_finite_dimensions_are_refused_naming_them(make, name):
    # Once a nameless "degenerate polygon: non-finite coordinate".
    with pytest.raises(k.KorvalError, match=f"^unsupported operation: {name} must be a finite value, got "):
        make()


def test_counts_beyond_the_addressable_range_are_internal_failures():
    with pytest.raises(BaseException) as info:
        lib.circular_section(1.0, 2**62)
    assert not isinstance(info.value, Exception)
    with pytest.raises(OverflowError):
        lib.circular_section(1.0, -1)


@requires_plain_allocator
def test_counts_too_large_for_memory_raise_memory_error():
    with pytest.raises(MemoryError):
        lib.circular_section(1.0, 2**50)


def test_point_generators():
    assert lib.points_droite((0.0, 0.0), (10.0, 0.0), 3) == [(0.0, 0.0), (5.0, 0.0), (10.0, 0.0)]
    assert lib.points_droite((0.0, 0.0), (10.0, 4.0), 1) == [(5.0, 2.0)]
    assert lib.points_droite((0.0, 0.0), (1.0, 1.0), 0) == []
    arc = lib.points_arc(0.0, 0.0, 2.0, 0.0, math.pi / 2, 3)
    assert arc[0] == (2.0, 0.0) and arc[-1] == pytest.approx((0.0, 2.0)) and len(arc) == 3
    circle = lib.points_cercle(1.0, 1.0, 4.0, 4)
    assert len(circle) == 4 and circle[0] == (3.0, 1.0)


def test_library_surface():
    assert lib.rectangular_section.__doc__.startswith("A rectangle of depth `d` (along y) and width `b`")
    assert lib.rectangular_section.__text_signature__ == "(d, b)"
    assert lib.rectangular_section.__module__ == "library"
    assert lib.points_cercle.__doc__ == (
        "`n` points around the full circle of diameter `d` at `(cx, cy)` (no closing duplicate).")
    assert lib.caisson_section.__text_signature__.count(",") == 16
    with pytest.raises(TypeError) as info:
        lib.i_section(1.0, 2.0)
    assert str(info.value) == ("i_section() missing 4 required positional arguments: "
                               "'t_f', 't_w', 'r', and 'n_r'")


SIGNATURES = [
    "rectangular_section(d, b)",
    "circular_section(d, n)",
    "circular_section_by_area(area, n)",
    "elliptical_section(d_x, d_y, n)",
    "triangular_section(b, h)",
    "cruciform_section(d, b, t, r, n_r)",
    "i_section(d, b, t_f, t_w, r, n_r)",
    "channel_section(d, b, t_f, t_w, r, n_r)",
    "tee_section(d, b, t_f, t_w, r, n_r)",
    "i_section_asymmetric(ht, la, lt_sup, lt_inf, ht_sup, ht_inf, hj_sup, lj_sup, hj_inf, lj_inf)",
    "tee_encorbellement(ht, lt, he, ho, le, hj, lj)",
    "angle_section(d, b, t, r_r, r_t, n_r)",
    "rectangular_hollow_section(d, b, t, r_out, n_r)",
    "circular_hollow_section(d, t, n)",
    "elliptical_hollow_section(d_x, d_y, t, n)",
    "cee_section(d, b, l, t, r_out, n_r)",
    "zed_section(d, b_l, b_r, l, t, r_out, n_r)",
    "bulb_section(d, b, t, r, n_r)",
    "box_girder_section(d, b_t, b_b, t_ft, t_fb, t_w)",
    "caisson_section(ht, lt, he, ho, le, e_ext, e_int, e_ame, l_int, crete, devers, l_gi, h_gi, l_ge, "
    "h_ge, hj, lj)",
    "points_droite(p0, p1, n)",
    "points_arc(cx, cy, r, theta0, theta1, n)",
    "points_cercle(cx, cy, d, n)",
]
POINT_DOCS = {
    "points_droite": "`n` evenly-spaced points along the segment `p0`->`p1`, endpoints inclusive (n=1 -> midpoint).",
    "points_arc": "`n` points on the arc of radius `r` at `(cx, cy)` from `theta0` to `theta1` (radians), inclusive.",
    "points_cercle": "`n` points around the full circle of diameter `d` at `(cx, cy)` (no closing duplicate).",
}


@pytest.mark.parametrize("signature", SIGNATURES)
def test_every_library_function_signature_and_docstring(signature):
    name, params = signature.split("(", 1)
    function = getattr(lib, name)
    assert function.__name__ == name
    assert function.__text_signature__ == "(" + params
    # Every parameter is required: one argument short names the last one.
    names = [p.strip() for p in params.rstrip(")").split(",")]
    # Point generators keep their line; every shape says what each argument is.
    if name in POINT_DOCS:
        assert function.__doc__ == POINT_DOCS[name]
    else:
        assert all(f"`{p}`" in function.__doc__ for p in names), function.__doc__
    with pytest.raises(TypeError, match=f"'{names[-1]}'$"):
        function(*([1.0] * (len(names) - 1)))


@pytest.mark.parametrize(
    "call, parameter, error",
    [
        (lambda: lib.points_droite([0.0, 0.0], (1.0, 1.0), 2), "p0", TypeError),
        (lambda: lib.points_droite((0.0, 0.0), (1.0, 1.0, 2.0), 2), "p1", ValueError),
        (lambda: lib.points_arc(0.0, 0.0, 1.0, 0.0, 1.0, 2.0), "n", TypeError),
        (lambda: lib.i_section(200.0, 100.0, "10", 6.0, 0.0, 4), "t_f", TypeError),
        (lambda: lib.cee_section(200.0, 75.0, 20.0, 3.0, 6.0, -1), "n_r", OverflowError),
        (lambda: lib.caisson_section(*([1.0] * 16), None), "lj", TypeError),
    ],
)
def test_conversion_failures_name_the_parameter(call, parameter, error):
    with pytest.raises(error) as info:
        call()
    assert type(info.value) is error
    assert info.value.__notes__ == [f"while processing '{parameter}'"]


def test_point_generator_edge_cases():
    assert lib.points_droite((0.0, 0.0), (10.0, 4.0), 3) == [(0.0, 0.0), (5.0, 2.0), (10.0, 4.0)]
    assert lib.points_droite((2.0, 3.0), (2.0, 3.0), 4) == [(2.0, 3.0)] * 4
    upper = lib.points_arc(0.0, 0.0, 1.0, 0.0, math.pi, 3)
    lower = lib.points_arc(0.0, 0.0, 1.0, 0.0, -math.pi, 3)
    assert upper[1] == pytest.approx((0.0, 1.0), abs=1e-15)
    assert [(x, -y) for x, y in lower] == upper  # clockwise: mirrored through the x axis
    assert lib.points_arc(1.0, 2.0, 3.0, 0.5, 9.0, 1) == [(3.0 * math.cos(0.5) + 1.0, 3.0 * math.sin(0.5) + 2.0)]
    assert lib.points_arc(1.0, 2.0, 0.0, 0.0, 1.0, 3) == [(1.0, 2.0)] * 3
    assert lib.points_arc(0.0, 0.0, 1.0, 0.0, 1.0, 0) == []
    circle = lib.points_cercle(1.0, 2.0, 2.0, 4)
    expected = [(2.0, 2.0), (1.0, 3.0), (0.0, 2.0), (1.0, 1.0)]  # counter-clockwise, no closing point
    assert len(circle) == 4
    for point, want in zip(circle, expected):
        assert point == pytest.approx(want, abs=1e-15)
    assert lib.points_cercle(1.0, 2.0, 2.0, 0) == []
