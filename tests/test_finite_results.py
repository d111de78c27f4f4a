"""Analyses give finite property sets with a positive torsion constant, or raise:
a lost digit must never come back as an infinite shear area or a negative J."""

import decimal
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


@pytest.mark.parametrize("analysis", [single, composite])
@pytest.mark.parametrize("nu", [-0.999, 0.5])
def test_the_edges_of_poissons_ratio_still_solve(analysis, nu):
    # 0.5, an incompressible solid, keeps G = E / 3 and the shear denominator finite.
    assert_usable(analysis(nu), ["ej", "gj"] if analysis is composite else ["j"])


# --- Stresses of a solved section: finite, or refused naming the action
#
# An action too large for the section gave infinite or not-a-number stresses without a
# word: stress(mxx=1e308, myy=1e308) read NaN von Mises at every node.

TOP = k.Geometry([[(0.0, 50.0), (100.0, 50.0), (100.0, 80.0), (0.0, 80.0)]])
# A 2 mm x 1 mm bar, whose small area and inertia overflow soonest.
SLIVER = k.Geometry([[(0.0, 0.0), (2.0, 0.0), (2.0, 1.0), (0.0, 1.0)]])
SOLVED_SECTIONS = {
    "plain": k.Section(RECTANGLE, STEEL).analyze(200.0),
    "composite": k.CompositeSection(k.CompoundGeometry([k.MaterialRegion(RECTANGLE, STEEL),
                                                        k.MaterialRegion(TOP, CONCRETE)])).analyze([200.0, 200.0]),
    "sliver": k.Section(SLIVER, STEEL).analyze(0.05),
}
INSIDE = {"plain": (30.0, 20.0), "composite": (30.0, 60.0), "sliver": (1.5, 0.8)}


def stress_call(kind, method):
    solved = SOLVED_SECTIONS[kind]
    if method == "stress":
        return solved.stress
    return lambda **actions: solved.stress_at([INSIDE[kind]], **actions)


def plain(value):
    """The engine's plain decimal of a number: its shortest digits, no exponent."""
    text = format(decimal.Decimal(repr(value)), "f")
    return text[:-2] if text.endswith(".0") else text


def every_value(result):
    if isinstance(result, list):
        return [getattr(p, name) for p in result for name in ("sig_zz", "sig_zx", "sig_zy", "sig_zxy", "sig_11",
                                                                "sig_33", "sig_vm")]
    stresses = [r.stress for r in result.regions] if hasattr(result, "regions") else [result]
    return [v for s in stresses for key in k.StressResult.keys() for v in s[key]]


@pytest.mark.parametrize("kind", SOLVED_SECTIONS)
@pytest.mark.parametrize("method", ["stress", "stress_at"])
@pytest.mark.parametrize("actions", [
    {"mxx": 1e308, "myy": 1e308},                  # each normal stress finite, their sum not
    {"n": 0.0, "mxx": 1e308, "myy": -1e308, "mzz": 0.0},  # zero actions are not named
    {"vx": 1e300}, {"mzz": 1e300}, {"m11": -1e200},  # von Mises squares past the range
])
def test_stresses_that_are_not_finite_are_refused_naming_the_action(kind, method, actions):
    with pytest.raises(k.KorvalError) as info:
        stress_call(kind, method)(**actions)
    named = ", ".join(f"{name}={plain(value)}" for name, value in actions.items() if value != 0.0)
    assert str(info.value) == (f"unsupported operation: the action ({named}) gives stresses that are not finite; "
                               "forces are in N and moments in N mm")


@pytest.mark.parametrize("kind", SOLVED_SECTIONS)
@pytest.mark.parametrize("method", ["stress", "stress_at"])
def test_a_section_of_its_own_size_takes_large_finite_actions(kind, method):
    # Below about 1e154 MPa every field, von Mises included, stays finite.
    result = stress_call(kind, method)(n=1e140, vx=1e140, mxx=1e140, m22=-1e140, mzz=1e140)
    values = every_value(result)
    assert values and all(math.isfinite(v) for v in values)
    assert max(abs(v) for v in values) > 1e130


def test_a_small_section_refuses_an_axial_force_a_large_one_carries():
    # n / A is finite on both; sqrt(zz^2) of von Mises overflows on the sliver only.
    assert math.isfinite(SOLVED_SECTIONS["plain"].stress(n=2e156)["vm"].max())
    with pytest.raises(k.KorvalError, match=r"^unsupported operation: the action \(n=2000"):
        SOLVED_SECTIONS["sliver"].stress(n=2e156)


@pytest.mark.parametrize("method", [k.SolvedSection.stress, k.SolvedSection.stress_at,
                                    k.CompositeSolvedSection.stress, k.CompositeSolvedSection.stress_at])
def test_the_stress_docstrings_name_the_refusal(method):
    assert "whose stresses are not finite (an action too large for the section) is refused,\nnaming the action" \
        in method.__doc__


def test_the_material_docstring_states_the_range_of_poissons_ratio():
    assert "Poisson's ratio lie in (-1, 0.5] (0.5 is\nan incompressible solid" in k.Material.__doc__
