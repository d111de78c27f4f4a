"""Shear stress along the walls (`ThinWallSection.shear_stress`, `tau_t_max`) against
the closed forms of thin-walled beam theory."""

import math

import numpy as np
import pytest

import korval as k
from thinwall_shapes import (
    Shape,
    angle_shape,
    box_shape,
    channel_shape,
    flat_bar_shape,
    i_shape,
    midline_moments,
    section,
    with_reversed_wall,
)

# Closed forms hold to rounding; the cell solves and the five-point rule of the flows
# are exact on constant-thickness walls.
REL = 1e-12


def taus(stresses):
    return [w.tau for w in stresses]


def assert_stresses_close(actual, expected, rel=REL):
    scale = max(float(np.max(np.abs(t))) for t in taus(expected))
    assert len(actual) == len(expected)
    for a, e in zip(actual, expected):
        assert a.wall == e.wall
        np.testing.assert_allclose(a.s, e.s, rtol=0, atol=1e-12 * max(e.s[-1], 1.0))
        np.testing.assert_allclose(a.tau, e.tau, rtol=0, atol=rel * scale)


def test_i_section_under_vy_gives_vq_over_it():
    """tau = V Q / (I t), I = t h^3 / 12 + b t h^2 / 2 = 2.6667e7 for b 100, h 200, t 10."""
    v, t = 1000.0, 10.0
    inertia = t * 200.0**3 / 12 + 100.0 * t * 200.0**2 / 2
    stresses = section(i_shape()).shear_stress(vy=v, n_samples=3)
    web = np.abs(stresses[2].tau)
    q_flange = 100.0 * t * 100.0
    np.testing.assert_allclose(web, v * np.array([q_flange, q_flange + 100.0 * t * 50.0, q_flange]) / (inertia * t),
                               rtol=REL)
    np.testing.assert_allclose(web, [0.375, 0.5625, 0.375], rtol=1e-4)
    for flange in (0, 1, 3, 4):  # tip at s = 0, web junction at s = 50
        tau = np.abs(stresses[flange].tau)
        assert tau[0] <= 1e-15
        np.testing.assert_allclose(tau[2], 0.1875, rtol=1e-4)
        np.testing.assert_allclose(tau[2], v * 50.0 * t * 100.0 / (inertia * t), rtol=REL)
    # Positive vy: the web carries the flow upwards, against its direction.
    assert np.all(stresses[2].tau < 0)


@pytest.mark.parametrize("mzz", [1e6, -2.5e7])
def test_closed_box_under_torque_gives_the_bredt_stress(mzz):
    """|tau| = mzz (k1 / k) / (2 A t): the cells carry the share k1 / k of the torque."""
    shape = box_shape()
    results = section(shape).analyze()
    expected = mzz * (results.k1 / results.k) / (2.0 * 200.0 * 100.0 * 10.0)
    for wall in section(shape).shear_stress(mzz=mzz, n_samples=7):
        np.testing.assert_allclose(wall.tau, expected, rtol=REL)
    # A wall running clockwise about the cell takes the opposite sign.
    flipped = section(with_reversed_wall(shape, 2)).shear_stress(mzz=mzz)
    np.testing.assert_allclose(flipped[2].tau, -expected, rtol=REL)
    np.testing.assert_allclose(flipped[1].tau, expected, rtol=REL)


def resultants(shape, stresses, pole):
    """Force (Fx, Fy) of the flows tau t along the walls and their moment about `pole`,
    by Simpson's rule (exact: the flows are quadratic on constant-thickness walls)."""
    fx = fy = moment = 0.0
    for (i, j, t, _), wall in zip(shape.walls, stresses):
        (xi, yi), (xj, yj) = shape.nodes[i], shape.nodes[j]
        length = math.hypot(xj - xi, yj - yi)
        h = length / (len(wall.s) - 1)
        weights = np.ones(len(wall.s))
        weights[1:-1:2], weights[2:-1:2] = 4.0, 2.0
        force = float(np.sum(weights * wall.tau * t)) * h / 3.0
        ux, uy = (xj - xi) / length, (yj - yi) / length
        fx += force * ux
        fy += force * uy
        moment += force * ((xi - pole[0]) * uy - (yi - pole[1]) * ux)
    return fx, fy, moment


@pytest.mark.parametrize("shape", [angle_shape(), channel_shape(), box_shape()], ids=["angle", "channel", "box"])
@pytest.mark.parametrize("vx, vy", [(1e3, 0.0), (0.0, 1e3), (-3e3, 2e3)])
def test_bending_stresses_resolve_to_the_shear_force_through_the_shear_centre(shape, vx, vy):
    (cx, cy), _ = midline_moments(shape)
    xs, ys = section(shape).analyze().shear_centre
    fx, fy, moment = resultants(shape, section(shape).shear_stress(vx=vx, vy=vy, n_samples=11), (cx + xs, cy + ys))
    assert fx == pytest.approx(vx, abs=1e-9 * 3e3)
    assert fy == pytest.approx(vy, abs=1e-9 * 3e3)
    assert abs(moment) <= 1e-9 * 3e3 * 100.0


@pytest.mark.parametrize("shape", [channel_shape(), angle_shape(), i_shape()], ids=["channel", "angle", "I"])
def test_open_sections_carry_no_mid_line_torsion_stress(shape):
    for wall in section(shape).shear_stress(mzz=1e7):
        assert np.max(np.abs(wall.tau)) <= 1e-12


@pytest.mark.parametrize("shape", [channel_shape(), box_shape(), angle_shape()], ids=["channel", "box", "angle"])
def test_zero_loads_give_zero_stress(shape):
    for wall in section(shape).shear_stress():
        assert np.all(wall.tau == 0.0)


@pytest.mark.parametrize(
    "shape, loads",
    [
        (box_shape(), dict(vx=1e4, vy=-3e4, mzz=2e6)),
        (channel_shape(), dict(vx=-2e3, vy=5e4, mzz=1e5)),
        (angle_shape(), dict(vx=1e3, vy=1e3, frame="brut")),
        (i_shape(), dict(vy=1e3, n_samples=2)),
    ],
    ids=["box", "channel", "angle brut", "I two stations"],
)
def test_tau_t_max_is_the_largest_magnitude_sampled(shape, loads):
    sampled = section(shape).shear_stress(**loads)
    assert section(shape).tau_t_max(**loads) == max(float(np.max(np.abs(w.tau))) for w in sampled)


@pytest.mark.parametrize("word", ["brut", "BRUT", "Brut"])
def test_brut_equals_geometrique_without_product_moment(word):
    shape = channel_shape()
    assert midline_moments(shape)[1][2] == 0.0
    loads = dict(vx=3e3, vy=-7e3, mzz=1e5)
    assert_stresses_close(section(shape).shear_stress(frame=word, **loads), section(shape).shear_stress(**loads))


@pytest.mark.parametrize("word", ["section", "drawing", "geometric", "net", "NET", "Geometrique"])
def test_other_frame_words_act_as_geometrique(word):
    loads = dict(vx=3e3, vy=-7e3, mzz=1e5)
    shape = angle_shape()
    expected = section(shape).shear_stress(**loads)
    actual = section(shape).shear_stress(frame=word, **loads)
    for a, e in zip(actual, expected):
        assert np.array_equal(a.tau, e.tau)


def test_brut_rotates_the_load_from_the_principal_axes_of_an_angle():
    shape = angle_shape()
    _, (ixx, iyy, ixy) = midline_moments(shape)
    assert ixy != 0.0
    theta = math.atan2(-2.0 * ixy, ixx - iyy) / 2.0
    if theta > math.pi / 4:
        theta -= math.pi / 2
    elif theta <= -math.pi / 4:
        theta += math.pi / 2
    assert -math.pi / 4 < theta <= math.pi / 4 and theta != 0.0
    brut = section(shape).shear_stress(vx=0.0, vy=1000.0, frame="brut")
    node_axes = section(shape).shear_stress(vx=-1000.0 * math.sin(theta), vy=1000.0 * math.cos(theta))
    assert_stresses_close(brut, node_axes)


def test_unknown_frame_word():
    with pytest.raises(k.KorvalError) as info:
        section(box_shape()).shear_stress(vx=1.0, frame="Principal")
    assert str(info.value) == "unknown effort frame 'principal' (expected 'brut', 'geometrique', or 'section')"
    with pytest.raises(k.KorvalError, match="^unknown effort frame 'principal'"):
        section(box_shape()).tau_t_max(frame="principal")


def test_reversing_a_wall_negates_and_reverses_its_own_stresses_only():
    # Walls of unequal thickness around a cell, under every load at once. (On tapered
    # walls the five-point rule of the flow integrals differs with the direction.)
    shape = Shape(box_shape().nodes, [(0, 1, 8.0, 8.0), (1, 2, 10.0, 10.0), (2, 3, 12.0, 12.0), (3, 0, 9.0, 9.0)])
    loads = dict(vx=2e4, vy=-5e4, mzz=3e6, n_samples=9)
    original = section(shape).shear_stress(**loads)
    for w in (0, 2):
        flipped = section(with_reversed_wall(shape, w)).shear_stress(**loads)
        scale = max(float(np.max(np.abs(t))) for t in taus(original))
        for v, (a, e) in enumerate(zip(flipped, original)):
            expected = -e.tau[::-1] if v == w else e.tau
            np.testing.assert_allclose(a.tau, expected, rtol=0, atol=1e-12 * scale)


@pytest.mark.parametrize("n_samples", [0, 1, 2])
def test_fewest_stations_are_the_wall_ends(n_samples):
    stresses = section(i_shape()).shear_stress(vy=1.0, n_samples=n_samples)
    assert [list(w.s) for w in stresses] == [[0.0, 50.0], [0.0, 50.0], [0.0, 200.0], [0.0, 50.0], [0.0, 50.0]]
    assert all(len(w.tau) == 2 for w in stresses)


def test_stations_run_from_the_start_node():
    stresses = section(box_shape()).shear_stress(mzz=1.0, n_samples=5)
    assert [w.wall for w in stresses] == [0, 1, 2, 3]
    np.testing.assert_array_equal(stresses[0].s, [0.0, 50.0, 100.0, 150.0, 200.0])
    np.testing.assert_array_equal(stresses[1].s, [0.0, 25.0, 50.0, 75.0, 100.0])


@pytest.mark.parametrize("method", ["shear_stress", "tau_t_max"])
def test_count_and_load_conversions(method):
    call = getattr(section(box_shape()), method)
    with pytest.raises(OverflowError) as info:
        call(n_samples=-1)
    assert info.value.__notes__ == ["while processing 'n_samples'"]
    with pytest.raises(TypeError) as info:
        call(vy="1")
    assert info.value.__notes__ == ["while processing 'vy'"]
    with pytest.raises(TypeError) as info:
        call(frame=None)
    assert info.value.__notes__ == ["while processing 'frame'"]
    positional, keywords = call(1, 2, 3, 4, "brut"), call(vx=1, vy=2.0, mzz=3, n_samples=4, frame="brut")
    if method == "shear_stress":
        positional, keywords = [list(t) for t in taus(positional)], [list(t) for t in taus(keywords)]
    assert positional == keywords


@pytest.mark.parametrize("method", ["shear_stress", "tau_t_max"])
def test_a_station_count_past_memory_is_a_memory_error(method):
    with pytest.raises(MemoryError):
        getattr(section(box_shape()), method)(vy=1.0, n_samples=2**62)
    assert section(box_shape()).tau_t_max(vy=1.0) > 0.0


def test_flat_bar_stresses_cannot_be_computed_and_the_bar_is_refused():
    """ixx = ixy = det = 0 on a bar along x: every stress would be NaN whatever the load
    (once returned so, with a peak of 0.0)."""
    with pytest.raises(k.KorvalError, match="all walls lie on one line"):
        section(flat_bar_shape())


def test_wall_stress_objects():
    stresses = section(box_shape()).shear_stress(mzz=1e6)
    wall = stresses[1]
    assert type(wall) is k.WallStress and type(wall.wall) is int
    first, second = wall.tau, wall.tau
    assert first is not second and first.dtype == np.float64 and first.shape == (20,)
    first[:] = 0.0
    assert np.all(wall.tau != 0.0)
    assert k.WallStress.s.__doc__ == "Arc-length stations from the wall origin."
    assert k.WallStress.tau.__doc__ == "Mid-fibre shear stress `tau(s) = q(s)/e(s)`."
    assert k.WallStress.wall.__doc__ is None
    with pytest.raises(TypeError):
        k.WallStress()
    with pytest.raises(AttributeError):
        wall.wall = 3


def test_method_signatures():
    for name in ("shear_stress", "tau_t_max"):
        method = getattr(k.ThinWallSection, name)
        assert method.__text_signature__ == '($self, vx=0.0, vy=0.0, mzz=0.0, n_samples=20, frame="geometrique")'
        assert "(vx, vy, mzz)" in method.__doc__ and "brut" in method.__doc__
    assert "max |tau|" in k.ThinWallSection.tau_t_max.__doc__


def test_the_torsor_acts_at_the_shear_centre():
    """`mzz` is the twisting moment about the shear centre and (vx, vy) act through it.
    A box with a stem: vx alone gives flows without moment about the shear centre; vx
    meant at the centroid takes its moment about the shear centre, y_s vx, added to
    `mzz`, which the cell carries as its share k1 / k at the mid-fibre."""
    shape = Shape([(0.0, 0.0), (200.0, 0.0), (200.0, 100.0), (100.0, 100.0), (0.0, 100.0), (100.0, 250.0)],
                  [(0, 1, 10.0, 10.0), (1, 2, 10.0, 10.0), (2, 3, 10.0, 10.0), (3, 4, 10.0, 10.0),
                   (4, 0, 10.0, 10.0), (3, 5, 10.0, 10.0)])
    (cx, cy), _ = midline_moments(shape)
    r = section(shape).analyze()
    xs, ys = r.shear_centre
    assert abs(xs) <= 1e-9 and ys == pytest.approx(-25.0, rel=1e-12)

    def resultants(walls):
        """(Fx, Fy, moment about the shear centre) of the flows tau t, by Simpson's rule."""
        fx = fy = moment = 0.0
        for (i, j, t, _), wall in zip(shape.walls, walls):
            (xi, yi), (xj, yj) = shape.nodes[i], shape.nodes[j]
            length = math.hypot(xj - xi, yj - yi)
            q = wall.tau * t
            force = length / (len(q) - 1) / 3 * (q[0] + q[-1] + 4 * q[1:-1:2].sum() + 2 * q[2:-1:2].sum())
            fx += force * (xj - xi) / length
            fy += force * (yj - yi) / length
            px, py = cx + xs, cy + ys
            moment += force * ((xi - px) * (yj - py) - (xj - px) * (yi - py)) / length
        return fx, fy, moment

    vx = 1e4
    fx, fy, moment = resultants(section(shape).shear_stress(vx=vx, n_samples=9))
    assert (fx, fy) == (pytest.approx(vx, rel=1e-10), pytest.approx(0.0, abs=1e-10 * vx))
    assert moment == pytest.approx(0.0, abs=1e-10 * vx * 100.0)
    fx, fy, moment = resultants(section(shape).shear_stress(vx=vx, mzz=ys * vx, n_samples=9))
    assert fx == pytest.approx(vx, rel=1e-10)
    assert moment == pytest.approx(r.k1 / r.k * ys * vx, rel=1e-10)
    for method in (k.ThinWallSection.shear_stress, k.ThinWallSection.tau_t_max):
        assert "`mzz` is the twisting moment about the shear centre" in method.__doc__
