"""Thin-walled sections whatever the drawing: walls whose end thicknesses differ by a few
units in the last place (what `from_contour` and `from_morphologie` make of any wall
not drawn along an axis), tapers of 1e-12 to 1e-6 against a high-precision evaluation
of the model, and sections drawn turned by any angle."""

import math

import mpmath as mp
import numpy as np
import pytest
from hypothesis import HealthCheck, given, settings
from hypothesis import strategies as st

import korval as k
import korval._korval_test as ext
from thinwall_figures import assert_figures_agree, engine_figures, reference_figures, scales
from thinwall_reference import ThinWallReference
from thinwall_shapes import wall_graphs

T = k.ThinWallSection
BOX = [(0.0, 0.0), (200.0, 0.0), (200.0, 100.0), (0.0, 100.0)]
SETTINGS = settings(max_examples=100, deadline=None, suppress_health_check=[HealthCheck.filter_too_much])


def constant_walls(walls):
    return [(i, j, t_i, t_i) for i, j, t_i, _ in walls]


def ulps_away(t, n):
    """t moved n units in the last place (down for negative n)."""
    for _ in range(abs(n)):
        t = math.nextafter(t, math.inf if n > 0 else 0.0)
    return t


def rotated(point, angle):
    c, s = math.cos(angle), math.sin(angle)
    return c * point[0] - s * point[1], s * point[0] + c * point[1]


def two_ulp_box():
    t2 = ulps_away(10.0, 2)
    return T(BOX, [(0, 1, 10.0, t2), (1, 2, t2, 10.0), (2, 3, 10.0, t2), (3, 0, t2, 10.0)])


# The 200 x 100 box of 10 mm walls outlined by its faces, outer then inner corners,
# turned by 17 degrees.
BOX_FACES = [rotated(p, math.radians(17.0))
             for p in [(-5, -5), (205, -5), (205, 105), (-5, 105), (5, 5), (195, 5), (195, 95), (5, 95)]]


@pytest.mark.parametrize("name, made", [
    ("walls 2 ulps apart", two_ulp_box()),
    ("drawn at 17 degrees", T.from_contour(BOX_FACES, [(0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7)])),
    ("noeuds at 17 degrees", T.from_morphologie(BOX_FACES, [[0, 4], [1, 5], [2, 6], [3, 7]],
                                                [(0, 1), (1, 2), (2, 3), (3, 0)])),
])
def test_box_of_near_constant_walls_is_the_box_of_constant_walls(name, made):
    """Once 2.8155568e7 and 1.16298e11 for the two-ulp box, 2.7642e7 and 1.0485e10 at
    17 degrees."""
    r = made.analyze()
    assert r.k == pytest.approx(4 * 20000.0**2 / 60 + 600 * 10.0**3 / 3, rel=1e-12)
    assert r.k0 == pytest.approx(200000.0, rel=1e-12)
    assert r.i_omega == pytest.approx(10 * 200**2 * 100**2 * 100**2 / (24 * 300), rel=1e-10)
    assert r.ic == pytest.approx(3.0e7, rel=1e-12)
    assert np.hypot(*r.shear_centre) <= 1e-9 * 100


@pytest.mark.parametrize("ulps", [1, 2, 3, 10, -1, -2, -10])
def test_one_wall_a_few_ulps_from_constant(ulps):
    """A 300 mm wall of 1 mm and a second at right angles: k0 = 2 x 100 (once 180.466 at
    1 ulp up)."""
    r = T([(0.0, 0.0), (300.0, 0.0), (0.0, 300.0)], [(0, 1, 1.0, ulps_away(1.0, ulps)), (0, 2, 1.0, 1.0)]).analyze()
    assert r.k0 == pytest.approx(200.0, rel=1e-14)
    assert r.k == pytest.approx(200.0, rel=1e-14)


@pytest.mark.parametrize("taper", [1e-15, 1e-12, 1e-9, 1e-6, 1e-4, 1e-2, 0.5, 2.0])
def test_wall_integrals_follow_the_tapered_forms(taper):
    """A wall in a cell tapered by `taper`: k0 is L (t_j^4 - t_i^4) / (12 (t_j - t_i))
    and the cell's part is 4 A^2 / sum(ds / t), ds / t = L ln(t_j / t_i) / (t_j - t_i),
    both evaluated in high precision."""
    t_j = 10.0 * (1.0 + taper)
    r = T(BOX, [(0, 1, 10.0, t_j), (1, 2, 10.0, 10.0), (2, 3, 10.0, 10.0), (3, 0, 10.0, 10.0)]).analyze()
    with mp.workdps(40):
        ti, tj = mp.mpf(10), mp.mpf(t_j)
        open_part = 200 * (tj**4 - ti**4) / (12 * (tj - ti)) + 400 * ti**3 / 3
        cells = 4 * mp.mpf(20000) ** 2 / (200 * mp.log(tj / ti) / (tj - ti) + 400 / ti)
    assert r.k0 == pytest.approx(float(open_part), rel=1e-14)
    assert r.k1 == pytest.approx(float(cells), rel=1e-12)


@SETTINGS
@given(wall_graphs(), st.data())
def test_ulp_perturbed_walls_give_the_figures_of_constant_walls(graph, data):
    nodes, walls = graph
    constant = constant_walls(walls)
    shift = st.integers(-10, 10)
    perturbed = [(i, j, ulps_away(t_i, data.draw(shift)), ulps_away(t_j, data.draw(shift)))
                 for i, j, t_i, t_j in constant]
    base = engine_figures(T(nodes, constant), nodes, constant)
    other = engine_figures(T(nodes, perturbed), nodes, perturbed)
    assert_figures_agree(base, other, scales(base, nodes, constant), 1e-9)


@settings(max_examples=50, deadline=None, suppress_health_check=[HealthCheck.filter_too_much])
@given(wall_graphs(max_nodes=7), st.data())
def test_slight_tapers_agree_with_the_high_precision_model(graph, data):
    nodes, walls = graph
    taper = st.one_of(st.just(0.0), st.floats(-12.0, -6.0).map(lambda e: 10.0**e),
                      st.floats(-12.0, -6.0).map(lambda e: -(10.0**e)))
    tapered = [(i, j, t_i, t_i * (1.0 + data.draw(taper))) for i, j, t_i, _ in walls]
    mine = engine_figures(T(nodes, tapered), nodes, tapered)
    exact = reference_figures(ThinWallReference(nodes, tapered), nodes, tapered)
    assert_figures_agree(exact, mine, scales(exact, nodes, tapered), 1e-9)


# --- Drawings turned by any angle: each wall outlined by its two faces, through
# `from_contour`.

def outline(nodes, walls, angle):
    """The contour and the quadrilaterals of the walls, turned by `angle` radians."""
    contour, branches = [], []
    for i, j, t_i, t_j in walls:
        (xi, yi), (xj, yj) = nodes[i], nodes[j]
        length = math.hypot(xj - xi, yj - yi)
        nx, ny = -(yj - yi) / length, (xj - xi) / length
        quad = [(xi + nx * t_i / 2, yi + ny * t_i / 2), (xj + nx * t_j / 2, yj + ny * t_j / 2),
                (xj - nx * t_j / 2, yj - ny * t_j / 2), (xi - nx * t_i / 2, yi - ny * t_i / 2)]
        branches.append(tuple(range(len(contour), len(contour) + 4)))
        contour += [rotated(p, angle) for p in quad]
    return contour, branches


def first_appearance(walls):
    """The graph's nodes in the order `from_contour` numbers them."""
    order = []
    for i, j, _, _ in walls:
        for node in (i, j):
            if node not in order:
                order.append(node)
    return order


def rotation_invariants(figures, order):
    """The figures that do not turn with the drawing, nodal ones in the order of the
    other drawing: the shear centre by its distance from the centroid, the shear
    flexibility [[1/a_sx, S_xy], [S_xy, 1/a_sy]] by its principal values."""
    invariant = {name: value for name, value in figures.items() if name not in ("shear_centre", "a_red", "s_xy")}
    invariant["omega"] = figures["omega"][order]
    invariant["centre distance"] = np.hypot(*figures["shear_centre"])
    flexibility = np.array([[1 / figures["a_red"][0], figures["s_xy"]], [figures["s_xy"], 1 / figures["a_red"][1]]])
    invariant["principal flexibility"] = np.linalg.eigvalsh(flexibility)
    return invariant


@SETTINGS
@given(wall_graphs(), st.floats(0.0, 2 * math.pi))
def test_drawings_turned_by_any_angle_give_the_same_section(graph, angle):
    nodes, walls = graph
    section = T(nodes, walls)
    turned = T.from_contour(*outline(nodes, walls, angle))
    order = first_appearance(walls)
    assert np.allclose(turned.nodes, [rotated(nodes[n], angle) for n in order], rtol=0, atol=1e-9 * 100)
    base = engine_figures(section, nodes, walls)
    other = engine_figures(turned, nodes, walls, rotation=angle)
    scale = scales(base, nodes, walls)
    flexibility = scale["s_xy"]
    scale.update({"centre distance": scale["shear_centre"], "principal flexibility": flexibility})
    assert_figures_agree(rotation_invariants(base, order), rotation_invariants(other, list(range(len(order)))),
                         scale, 1e-9)
    # The principal second moments of the mid-line.
    principal = [np.linalg.eigvalsh([[p[3], p[5]], [p[5], p[4]]])
                 for p in (ext.thin_wall_properties(section), ext.thin_wall_properties(turned))]
    np.testing.assert_allclose(principal[1], principal[0], rtol=0, atol=1e-9 * max(principal[0]))
