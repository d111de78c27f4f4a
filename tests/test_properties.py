"""Mesh-free geometric and plastic properties (through the test extension until the
section classes expose them), and property-based checks of the booleans."""

import math

import pytest
from hypothesis import given, settings
from hypothesis import strategies as st

import korval as k
import korval._korval_test as ext

def rect(b, h, x0=0.0, y0=0.0):
    return k.Geometry([[(x0, y0), (x0 + b, y0), (x0 + b, y0 + h), (x0, y0 + h)]])


@pytest.mark.parametrize("b, h", [(10.0, 20.0), (300.0, 50.0), (1.0, 1.0)])
def test_rectangle_properties(b, h):
    g = ext.geometric_of(rect(b, h))
    expected = {
        "area": b * h, "cx": b / 2, "cy": h / 2, "ixx_c": b * h**3 / 12, "iyy_c": h * b**3 / 12,
        "zxx_plus": b * h**2 / 6, "zxx_minus": b * h**2 / 6, "rx": h / math.sqrt(12),
        "ry": b / math.sqrt(12), "perimeter": 2 * (b + h),
    }
    for name, value in expected.items():
        assert getattr(g, name) == pytest.approx(value, rel=1e-12), name
    p = ext.plastic_of(rect(b, h))
    assert p.y_pna == pytest.approx(h / 2, rel=1e-6)
    assert p.x_pna == pytest.approx(b / 2, rel=1e-6)
    assert p.sxx == pytest.approx(b * h**2 / 4, rel=1e-6)
    assert p.syy == pytest.approx(h * b**2 / 4, rel=1e-6)
    assert p.sf_xx == pytest.approx(1.5, rel=1e-6) and p.sf_yy == pytest.approx(1.5, rel=1e-6)


def test_principal_angle_cases():
    assert ext.geometric_of(rect(10, 10)).phi_deg == 0.0
    assert ext.geometric_of(rect(10, 20)).phi_deg == 0.0
    assert abs(ext.geometric_of(rect(20, 10)).phi_deg) == 90.0


def test_l_shape_moments():
    g = k.Geometry([[(0, 0), (20, 0), (20, 5), (5, 5), (5, 20), (0, 20)]])
    r = ext.geometric_of(g)
    assert r.area == 175.0
    assert r.cx == pytest.approx(95 / 14, rel=1e-14) and r.cy == pytest.approx(95 / 14, rel=1e-14)
    assert r.ixx_c == pytest.approx(495625 / 84, rel=1e-14)
    assert r.iyy_c == pytest.approx(495625 / 84, rel=1e-14)
    assert r.ixy_c == pytest.approx(-22500 / 7, rel=1e-14)


def test_hollow_and_tee_plastic_properties():
    hollow = k.Geometry([[(0, 0), (10, 0), (10, 10), (0, 10)]], [[(2, 2), (8, 2), (8, 8), (2, 8)]])
    r = ext.geometric_of(hollow)
    assert r.perimeter == 40.0
    assert ext.plastic_of(hollow).sxx == pytest.approx(10 * 100 / 4 - 6 * 36 / 4, rel=1e-6)
    tee = k.Geometry([[(0, 10), (10, 10), (10, 12), (0, 12)], [(4, 0), (6, 0), (6, 10.5), (4, 10.5)]])
    g, p = ext.geometric_of(tee), ext.plastic_of(tee)
    assert p.y_pna != pytest.approx(g.cy)
    assert p.sf_xx == pytest.approx(p.sxx / min(g.zxx_plus, g.zxx_minus), rel=1e-12)


polygon_points = st.lists(
    st.tuples(st.integers(-50, 50), st.integers(-50, 50)), min_size=3, max_size=8, unique=True
)


def star(points, cx=0.0, cy=0.0):
    """A simple polygon: points sorted by angle around their mean (a star-shaped ring)."""
    mx = sum(p[0] for p in points) / len(points) + cx
    my = sum(p[1] for p in points) / len(points) + cy
    ordered = sorted(points, key=lambda p: math.atan2(p[1] + cy - my, p[0] + cx - mx))
    return [(x + cx, y + cy) for x, y in ordered]


def region(points, dx=0.0):
    try:
        return k.Geometry([star(points, dx)])
    except k.KorvalError:
        return None


def area_or_zero(make):
    try:
        return make().area
    except k.KorvalError:
        return 0.0


@settings(max_examples=150, deadline=None)
@given(polygon_points, polygon_points, st.floats(-30, 30))
def test_boolean_area_identities(a_points, b_points, dx):
    a, b = region(a_points), region(b_points, dx)
    if a is None or b is None:
        return
    union = area_or_zero(lambda: a | b)
    inter = area_or_zero(lambda: a & b)
    diff = area_or_zero(lambda: a - b)
    # Every output vertex is snapped to the grid of the joint box: a step of
    # 2^(e - 29) moves an area by at most about a step times the outline length.
    xmin = min(a.bounds[0], b.bounds[0]); xmax = max(a.bounds[2], b.bounds[2])
    ymin = min(a.bounds[1], b.bounds[1]); ymax = max(a.bounds[3], b.bounds[3])
    half = max(xmax - xmin, ymax - ymin) / 2
    step = 2.0 ** (round(math.log2(half)) - 29)
    tol = 4 * step * (a.perimeter + b.perimeter)
    assert union + inter == pytest.approx(a.area + b.area, abs=tol)
    assert diff + inter == pytest.approx(a.area, abs=tol)


@settings(max_examples=60, deadline=None)
@given(polygon_points, st.floats(-100, 100), st.floats(-100, 100), st.floats(-180, 180))
def test_moments_follow_the_tensor_rules(points, dx, dy, angle):
    g = region(points)
    if g is None:
        return
    base = ext.geometric_of(g)
    tol = 1e-9 * max(base.ixx_c, base.iyy_c, 1.0)
    moved = ext.geometric_of(g.shift(dx, dy))
    for name in ("ixx_c", "iyy_c", "ixy_c"):
        assert getattr(moved, name) == pytest.approx(getattr(base, name), abs=tol)
    mirrored = ext.geometric_of(g.mirror("y"))
    assert mirrored.ixy_c == pytest.approx(-base.ixy_c, abs=tol)
    assert mirrored.ixx_c == pytest.approx(base.ixx_c, abs=tol)
    t = math.radians(angle)
    c, s = math.cos(t), math.sin(t)
    rotated = ext.geometric_of(g.rotate(angle, (0.0, 0.0)))
    ixx, iyy, ixy = base.ixx_c, base.iyy_c, base.ixy_c
    # Rotating the body by t (counter-clockwise): moments about the fixed axes.
    assert rotated.ixx_c == pytest.approx(ixx * c * c + iyy * s * s + 2 * ixy * s * c, abs=tol)
    assert rotated.iyy_c == pytest.approx(ixx * s * s + iyy * c * c - 2 * ixy * s * c, abs=tol)
    assert rotated.ixy_c == pytest.approx((iyy - ixx) * s * c + ixy * (c * c - s * s), abs=tol)
