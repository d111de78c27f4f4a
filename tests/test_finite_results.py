"""Analyses give finite property sets with a positive torsion constant, or raise:
a lost digit must never come back as an infinite shear area or a negative J."""

import math

import pytest
from hypothesis import HealthCheck, given, settings
from hypothesis import strategies as st

import korval as k

STEEL = k.Material("steel", 200000.0, 0.3, 355.0, 7.85e-6)
CONCRETE = k.Material("concrete", 30000.0, 0.2, 30.0, 2.5e-6)

points = st.lists(st.tuples(st.integers(-50, 50), st.integers(-50, 50)), min_size=3, max_size=9, unique=True)
offsets = st.floats(-1e9, 1e9)
scales = st.sampled_from([1e-3, 0.1, 1.0, 10.0, 1e3])


def star(points, cx, cy, scale):
    """A simple polygon: the points ordered by angle about their mean, scaled and moved."""
    mx = sum(p[0] for p in points) / len(points)
    my = sum(p[1] for p in points) / len(points)
    ordered = sorted(points, key=lambda p: math.atan2(p[1] - my, p[0] - mx))
    return [(x * scale + cx, y * scale + cy) for x, y in ordered]


def fields(record):
    return {name: getattr(record, name) for name in dir(record)
            if not name.startswith("_") and isinstance(getattr(record, name), float)}


def assert_usable(record, torsion_names):
    values = fields(record)
    assert values, record
    # a_sxy is infinite, not lost, when the shear functions do not couple at all.
    assert all(math.isfinite(v) for name, v in values.items() if name != "a_sxy"), values
    assert not math.isnan(values.get("a_sxy", 0.0)), values
    for name in torsion_names:
        assert values[name] > 0.0, values


@settings(max_examples=25, deadline=None, suppress_health_check=[HealthCheck.too_slow], database=None)
@given(points, offsets, offsets, scales, st.floats(0.005, 2.0))
def test_random_polygons_give_finite_properties_or_raise(vertices, cx, cy, scale, fraction):
    try:
        geometry = k.Geometry([star(vertices, cx, cy, scale)])
        section = k.Section(geometry)
        geometric = section.geometric()
        warping = section.analyze(geometry.area * fraction).warping()
    except k.KorvalError:
        return
    assert_usable(geometric, ["area", "ixx_c", "iyy_c", "i11", "i22"])
    assert_usable(warping, ["j"])


@settings(max_examples=10, deadline=None, suppress_health_check=[HealthCheck.too_slow], database=None)
@given(points, offsets, offsets, st.sampled_from([0.1, 1.0, 10.0]), st.floats(0.01, 1.0))
def test_random_composites_give_finite_properties_or_raise(vertices, cx, cy, scale, fraction):
    # The random polygon cut at its mean height: steel below, concrete above.
    outline = star(vertices, cx, cy, scale)
    xs, ys = [x for x, _ in outline], [y for _, y in outline]
    cut = sum(ys) / len(ys)
    below = k.Geometry([[(min(xs) - scale, min(ys) - scale), (max(xs) + scale, min(ys) - scale),
                         (max(xs) + scale, cut), (min(xs) - scale, cut)]])
    try:
        whole = k.Geometry([outline])
        section = k.CompositeSection(k.CompoundGeometry([k.MaterialRegion(whole.intersection(below), STEEL),
                                                         k.MaterialRegion(whole.difference(below), CONCRETE)]))
        size = whole.area * fraction
        warping = section.analyze([size, size]).warping()
    except k.KorvalError:
        return
    assert_usable(warping, ["ej", "gj"])


RECTANGLE = k.Geometry([[(0.0, 0.0), (100.0, 0.0), (100.0, 50.0), (0.0, 50.0)]])


def single(nu):
    return k.Section(RECTANGLE, k.Material("m", 200000.0, nu, 355.0, 7.85e-6)).analyze(200.0).warping()


def composite(nu):
    top = k.Geometry([[(0.0, 50.0), (100.0, 50.0), (100.0, 80.0), (0.0, 80.0)]])
    section = k.CompositeSection(k.CompoundGeometry([
        k.MaterialRegion(RECTANGLE, STEEL), k.MaterialRegion(top, k.Material("m", 30000.0, nu, 30.0, 1e-6))]))
    return section.analyze([200.0, 200.0]).warping()


# A huge finite Poisson's ratio overflowed the shear denominator: the shear areas and
# the warping constant came back infinite or not-a-number, with no error. No isotropic
# solid has one above 0.5: the material is refused before any analysis.
@pytest.mark.parametrize("analysis", [single, composite])
@pytest.mark.parametrize("nu", [1e200, 1e300])
def test_overflowing_poissons_ratios_are_refused_with_the_material(analysis, nu):
    with pytest.raises(k.KorvalError, match='^unsupported operation: Material "m": poissons_ratio must be at most 0.5'):
        analysis(nu)


@pytest.mark.parametrize("analysis", [single, composite])
def test_ordinary_poissons_ratios_still_solve(analysis):
    assert_usable(analysis(0.3), ["ej", "gj"] if analysis is composite else ["j"])
