"""ThinWallSection.analyze: closed forms of torsion, shear areas, shear centre and
sectorial properties, a section of many cells, invariance properties on random wall
graphs, and agreement with the dense reference forms of the solves."""

import math

import numpy as np
import pytest
from hypothesis import HealthCheck, assume, given, settings
from hypothesis import strategies as st

import korval as k
import korval._korval_test as ext
from thinwall_shapes import wall_graphs

T = 10.0


def section(nodes, walls):
    return k.ThinWallSection([tuple(map(float, p)) for p in nodes], [tuple(w) for w in walls])


def chain(nodes, t=T):
    """Walls 0 -> 1 -> 2 ... of constant thickness."""
    return section(nodes, [(i, i + 1, t, t) for i in range(len(nodes) - 1)])


def ring(nodes, t=T):
    n = len(nodes)
    return section(nodes, [(i, (i + 1) % n, t, t) for i in range(n)])


def i_section(b=100.0, h=200.0, t_f=T, t_w=T):
    # Flange tips, flange-web junctions; web from (0, -h/2) to (0, h/2).
    nodes = [(-b / 2, h / 2), (0, h / 2), (b / 2, h / 2), (-b / 2, -h / 2), (0, -h / 2), (b / 2, -h / 2)]
    walls = [(0, 1, t_f, t_f), (1, 2, t_f, t_f), (4, 1, t_w, t_w), (3, 4, t_f, t_f), (4, 5, t_f, t_f)]
    return section(nodes, walls)


def channel(b=100.0, h=200.0, t_f=T, t_w=T):
    nodes = [(b, h / 2), (0, h / 2), (0, -h / 2), (b, -h / 2)]
    return section(nodes, [(0, 1, t_f, t_f), (1, 2, t_w, t_w), (2, 3, t_f, t_f)])


ANGLE = chain([(100, 0), (0, 0), (0, 100)])
TEE = section([(-50, 0), (0, 0), (50, 0), (0, -100)], [(0, 1, T, T), (1, 2, T, T), (1, 3, T, T)])
SQUARE_TUBE = ring([(0, 0), (100, 0), (100, 100), (0, 100)])
BOX = ring([(0, 0), (200, 0), (200, 100), (0, 100)])
TWO_CELL_BOX = section(
    [(0, 0), (100, 0), (200, 0), (200, 100), (100, 100), (0, 100)],
    [(0, 1, T, T), (1, 2, T, T), (2, 3, T, T), (3, 4, T, T), (4, 5, T, T), (5, 0, T, T), (1, 4, T, T)],
)


def open_term(total_length, t=T):
    return total_length * t**3 / 3


@pytest.mark.parametrize(
    "name, made, length",
    [("channel", channel(), 400.0), ("I", i_section(), 400.0), ("angle", ANGLE, 200.0), ("tee", TEE, 200.0)],
)
def test_open_sections_carry_torsion_in_their_walls_alone(name, made, length):
    r = made.analyze()
    assert r.k0 == pytest.approx(open_term(length), rel=1e-13)
    assert r.k == r.k0 and r.k1 == 0.0
    assert np.all(r.phi == 0.0)


@pytest.mark.parametrize(
    "name, made, k1, k",
    [
        ("square tube", SQUARE_TUBE, 1.0e7, 1.0e7 + open_term(400.0)),
        ("box", BOX, 4 * 20000.0**2 / 60, 2.6866666667e7),
        ("two-cell box", TWO_CELL_BOX, 2.6666666667e7, 2.69e7),
    ],
)
def test_closed_cells_follow_bredt(name, made, k1, k):
    r = made.analyze()
    assert r.k1 == pytest.approx(k1, rel=1e-10)
    assert r.k == pytest.approx(k, rel=1e-10)
    assert r.k == pytest.approx(r.k0 + r.k1, rel=1e-15)
    # The cells carry k1 / k of a unit torque.
    assert float(np.dot(r.b_k, r.phi)) == pytest.approx(r.k1 / r.k, rel=1e-12)


def test_square_tube_flows_and_reversed_wall():
    r = SQUARE_TUBE.analyze()
    assert r.phi == pytest.approx([4.9342105e-05] * 4, rel=1e-7)
    assert r.b_k == pytest.approx([5000.0] * 4, rel=1e-13)
    reversed_wall = section([(0, 0), (100, 0), (100, 100), (0, 100)],
                            [(0, 1, T, T), (2, 1, T, T), (2, 3, T, T), (3, 0, T, T)]).analyze()
    assert reversed_wall.k == pytest.approx(r.k, rel=1e-14)
    assert reversed_wall.phi == pytest.approx(r.phi * [1, -1, 1, 1], rel=1e-13)
    assert reversed_wall.b_k == pytest.approx(r.b_k * [1, -1, 1, 1], rel=1e-13)


def test_open_channel_swept_areas_about_the_wall_area_centroid():
    r = chain([(0, 0), (100, 0), (100, 100)]).analyze()
    assert r.b_k == pytest.approx([2500.0, 2500.0], rel=1e-13)


@pytest.mark.parametrize(
    "name, made, centroid, centre",
    [
        # 3 b^2 t_f / (6 b t_f + h t_w) beyond the web: 40.9090909 for 100/200/12/8.
        ("channel 100/200/12/8", channel(t_f=12.0, t_w=8.0), (2 * 100 * 12 * 50 / (2 * 100 * 12 + 200 * 8), 0.0),
         (-3 * 100**2 * 12 / (6 * 100 * 12 + 200 * 8), 0.0)),
        ("channel 100/200/10", channel(), (25.0, 0.0), (-37.5, 0.0)),
        ("angle", ANGLE, (25.0, 25.0), (0.0, 0.0)),
        ("tee", TEE, (0.0, -25.0), (0.0, 0.0)),
        ("I", i_section(), (0.0, 0.0), (0.0, 0.0)),
        ("box", BOX, (100.0, 50.0), (100.0, 50.0)),
    ],
)
def test_shear_centre(name, made, centroid, centre):
    r = made.analyze()
    expected = (centre[0] - centroid[0], centre[1] - centroid[1])
    assert r.shear_centre == pytest.approx(expected, abs=1e-9 * 100)


def test_channel_shear_centre_of_the_part():
    assert channel().analyze().shear_centre == pytest.approx((-62.5, 0.0), abs=1e-10)
    assert channel(t_f=12.0, t_w=8.0).analyze().shear_centre[0] == pytest.approx(
        -(40.9090909090909 + 2 * 100 * 12 * 50 / (2 * 100 * 12 + 200 * 8)), rel=1e-12)


@pytest.mark.parametrize("b, h, t_f, t_w", [(100.0, 200.0, 10.0, 10.0), (150.0, 300.0, 12.0, 7.0)])
def test_i_section_shear_areas(b, h, t_f, t_w):
    r = i_section(b, h, t_f, t_w).analyze()
    c = b * t_f * h / 2
    inertia = t_w * h**3 / 12 + b * t_f * h**2 / 2
    a_sy = inertia**2 / (t_f * h**2 * b**3 / 24 + (c**2 * h + c * t_w * h**3 / 6 + t_w**2 * h**5 / 120) / t_w)
    assert r.a_red == pytest.approx((5 / 6 * 2 * b * t_f, a_sy), rel=1e-12)
    if (b, h, t_f, t_w) == (100.0, 200.0, 10.0, 10.0):
        assert r.a_red[1] == pytest.approx(1887.9056, rel=1e-7)
    # Doubly symmetric: the coupling term is 1 / (zero to rounding).
    assert abs(r.a_sxy) > 1e10 * r.a_red[0]


@pytest.mark.parametrize(
    "name, made, i_omega, omega, ic",
    [
        ("I", i_section(), T * 100**3 * 200**2 / 24, None, None),
        ("channel", channel(), 2.9166666667e10, [-6250, 3750, -3750, 6250], None),
        ("box", BOX, 5.5555555556e9, [5000 / 3, -5000 / 3, 5000 / 3, -5000 / 3], 3.0e7),
    ],
)
def test_sectorial_properties(name, made, i_omega, omega, ic):
    r = made.analyze()
    assert r.i_omega == pytest.approx(i_omega, rel=1e-10)
    assert math.fsum(r.i_omega_k) == pytest.approx(r.i_omega, rel=1e-14)
    assert abs(r.s_omega) <= 1e-12 * math.sqrt(r.i_omega * 3000.0)
    if omega is not None:
        assert r.omega == pytest.approx(omega, rel=1e-10, abs=1e-9)
    if ic is not None:
        assert r.ic == pytest.approx(ic, rel=1e-12)


def test_tapered_wall_in_a_cell_gives_a_nonlinear_sectorial_coordinate():
    """A box whose bottom wall tapers: the analysis stays consistent (omega single-valued,
    S_omega zero) and differs from the box of the mean thickness."""
    nodes = [(0, 0), (200, 0), (200, 100), (0, 100)]
    tapered = section(nodes, [(0, 1, 5, 15), (1, 2, T, T), (2, 3, T, T), (3, 0, T, T)]).analyze()
    assert abs(tapered.s_omega) <= 1e-12 * math.sqrt(tapered.i_omega * 6000.0)
    assert tapered.k0 == pytest.approx(200 * (15**4 - 5**4) / (12 * 10) + open_term(400.0), rel=1e-12)
    assert tapered.i_omega != pytest.approx(BOX.analyze().i_omega, rel=1e-3)


def ladder(cells, width=100.0, height=100.0, pieces=30, t=T):
    """`cells` equal cells side by side, every wall cut into `pieces` collinear walls."""
    nodes, walls = [], []
    junction = {}

    def node(p):
        key = (round(p[0], 9), round(p[1], 9))
        if key not in junction:
            junction[key] = len(nodes)
            nodes.append(p)
        return junction[key]

    def wall(a, b):
        previous = node(a)
        for s in range(1, pieces + 1):
            here = node((a[0] + (b[0] - a[0]) * s / pieces, a[1] + (b[1] - a[1]) * s / pieces))
            walls.append((previous, here, t, t))
            previous = here

    for c in range(cells):
        wall((c * width, 0.0), ((c + 1) * width, 0.0))
        wall(((c + 1) * width, height), (c * width, height))
    for c in range(cells + 1):
        wall((c * width, 0.0), (c * width, height))
    return nodes, walls


def test_ladder_of_many_cells():
    cells, width, height = 100, 100.0, 100.0
    nodes, walls = ladder(cells, width, height)
    assert len(walls) == (2 * cells + cells + 1) * 30
    r = k.ThinWallSection(nodes, walls).analyze()
    flexibility = np.diag(np.full(cells, 2 * (width + height) / T))
    shared = -height / T
    flexibility += np.diag(np.full(cells - 1, shared), 1) + np.diag(np.full(cells - 1, shared), -1)
    area = np.full(cells, width * height)
    k1 = 4 * area @ np.linalg.solve(flexibility, area)
    k0 = open_term((2 * cells * width) + (cells + 1) * height)
    assert r.k1 == pytest.approx(k1, rel=1e-9)
    assert r.k == pytest.approx(k0 + k1, rel=1e-9)


def test_walls_on_the_x_axis_are_refused():
    """No second moment across the axis: the shear areas, the shear centre and every
    sectorial value would be NaN (once returned so)."""
    with pytest.raises(k.KorvalError) as raised:
        section([(0, 0), (100, 0)], [(0, 1, T, T)])
    assert str(raised.value) == (
        "invalid wall graph: all walls lie on one line: the section has no second moment across it")


def test_results_are_fresh_objects_and_arrays():
    made = SQUARE_TUBE
    first, second = made.analyze(), made.analyze()
    assert first is not second and first.k == second.k
    phi = first.phi
    assert phi.dtype == np.float64 and phi.ndim == 1 and len(phi) == 4
    phi[:] = 0.0
    assert np.all(first.phi != 0.0)
    assert first.phi is not first.phi
    assert type(first.shear_centre) is tuple and len(first.a_red) == 2
    assert len(first.omega) == 4 and len(first.i_omega_k) == 4 and len(first.b_k) == 4
    with pytest.raises(AttributeError):
        first.k = 1.0


def test_results_attributes_in_order_with_their_docs():
    names = ["shear_centre", "k0", "k1", "k", "a_red", "a_sxy", "i_omega", "i_omega_k", "s_omega", "ic", "phi",
             "b_k", "omega"]
    declared = [name for name in vars(k.ThinWallResults) if not name.startswith("__")]
    assert declared == names
    docs = {name: getattr(k.ThinWallResults, name).__doc__ for name in names}
    assert docs["shear_centre"] == "Shear centre `(x, y)` offset from the centroid (`== torsion centre`)."
    assert docs["a_red"] == "Reduced shear areas `(A_sx, A_sy)`."
    assert docs["omega"] == "Nodal principal sectorial function values `omega_0`."
    assert docs["i_omega_k"] == (
        "Per-wall contribution to `I_omega` (sums in wall order to `i_omega`), about the shear\n"
        "centre. Where the walls' moduli differ, the member warping solve takes `I_omega*`\n"
        "about the modulus-weighted shear centre instead, which no per-wall sum gives.")
    assert docs["k"] is None and docs["phi"] is None


# --- Properties on random wall graphs (`wall_graphs`).

SCALARS = ("k0", "k1", "k", "i_omega", "ic")


def scale_of(r, nodes, walls):
    """Per quantity, the magnitude that its rounding is measured against: the section's
    own size, so that quantities zero to rounding (phi of a tree, i_omega of an angle)
    are compared at the scale of their neighbours."""
    xy = np.array(nodes) - np.mean(nodes, axis=0)
    r2 = float(np.max(np.sum(xy * xy, axis=1)))
    area = sum(math.dist(nodes[i], nodes[j]) * (t_i + t_j) / 2 for i, j, t_i, t_j in walls)
    return {
        "k": r.k, "k0": r.k, "k1": r.k, "i_omega": area * r2 * r2, "i_omega_k": area * r2 * r2, "ic": area * r2,
        "phi": 1.0 / r2, "b_k": r2, "omega": r2, "shear_centre": math.sqrt(r2), "a_red": area,
    }


def assert_close(a, b, scale, rel=1e-9):
    np.testing.assert_allclose(np.asarray(a, dtype=float), np.asarray(b, dtype=float), rtol=0, atol=rel * scale)


def assert_same_results(r, other, scales, rel=1e-9, factor=lambda name: 1.0, permutation=None):
    for name in SCALARS:
        assert_close(getattr(other, name), getattr(r, name) * factor(name), scales[name] * abs(factor(name)), rel)
    for name in ("phi", "b_k", "i_omega_k"):
        mine = getattr(r, name) if permutation is None else getattr(r, name)[permutation]
        assert_close(getattr(other, name), mine * factor(name), scales[name] * abs(factor(name)), rel)
    assert_close(other.omega, r.omega * factor("omega"), scales["omega"] * abs(factor("omega")), rel)


PROPERTY_SETTINGS = settings(max_examples=60, deadline=None, suppress_health_check=[HealthCheck.filter_too_much])


@PROPERTY_SETTINGS
@given(wall_graphs(), st.tuples(st.floats(-1e3, 1e3), st.floats(-1e3, 1e3)))
def test_translation_changes_nothing(graph, shift):
    nodes, walls = graph
    r = k.ThinWallSection(nodes, walls).analyze()
    moved = k.ThinWallSection([(x + shift[0], y + shift[1]) for x, y in nodes], walls).analyze()
    scales = scale_of(r, nodes, walls)
    assert_same_results(r, moved, scales, rel=1e-8)
    assert_close(moved.shear_centre, r.shear_centre, scales["shear_centre"], 1e-8)


POWERS = {"k": 4, "k0": 4, "k1": 4, "i_omega": 6, "ic": 4, "phi": -2, "b_k": 2, "i_omega_k": 6, "omega": 2}


@PROPERTY_SETTINGS
@given(wall_graphs(), st.sampled_from([1e-3, 0.37, 3.0, 1e3]))
def test_scaling(graph, s):
    nodes, walls = graph
    r = k.ThinWallSection(nodes, walls).analyze()
    scaled = k.ThinWallSection([(x * s, y * s) for x, y in nodes],
                               [(i, j, t_i * s, t_j * s) for i, j, t_i, t_j in walls]).analyze()
    scales = scale_of(r, nodes, walls)
    assert_same_results(r, scaled, scales, rel=1e-9, factor=lambda name: s ** POWERS[name])
    assert_close(scaled.shear_centre, np.array(r.shear_centre) * s, scales["shear_centre"] * s, 1e-9)


@PROPERTY_SETTINGS
@given(wall_graphs(), st.data())
def test_reversing_a_wall_negates_only_its_flow_and_swept_area(graph, data):
    nodes, walls = graph
    w = data.draw(st.integers(0, len(walls) - 1))
    i, j, t_i, t_j = walls[w]
    flipped = walls[:w] + [(j, i, t_j, t_i)] + walls[w + 1:]
    r = k.ThinWallSection(nodes, walls).analyze()
    other = k.ThinWallSection(nodes, flipped).analyze()
    sign = np.ones(len(walls))
    sign[w] = -1.0
    scales = scale_of(r, nodes, walls)
    assert_close(other.phi, r.phi * sign, scales["phi"])
    assert_close(other.b_k, r.b_k * sign, scales["b_k"])
    for name in ("k0", "k1", "k"):
        assert_close(getattr(other, name), getattr(r, name), scales[name])
    # On a tapered wall the five-point rule integrates Q / t with an error that depends
    # on the end the first moment is counted from, while ds/t is exact: the bending
    # results then agree to the rule's accuracy only (gaps up to 5e-5 seen on a
    # tapered wall inside a cell).
    rel = 1e-9 if t_i == t_j else 2e-4
    assert_close(other.i_omega_k, r.i_omega_k, scales["i_omega_k"], rel)
    for name in ("i_omega", "ic"):
        assert_close(getattr(other, name), getattr(r, name), scales[name], rel)
    assert_close(other.omega, r.omega, scales["omega"], rel)
    assert_close(other.shear_centre, r.shear_centre, scales["shear_centre"], rel)
    assert_close(other.a_red, r.a_red, scales["a_red"], rel)


@PROPERTY_SETTINGS
@given(wall_graphs(), st.data())
def test_permuting_the_walls_permutes_the_per_wall_arrays(graph, data):
    nodes, walls = graph
    order = data.draw(st.permutations(range(len(walls))))
    r = k.ThinWallSection(nodes, walls).analyze()
    other = k.ThinWallSection(nodes, [walls[w] for w in order]).analyze()
    assert_same_results(r, other, scale_of(r, nodes, walls), permutation=list(order))


@PROPERTY_SETTINGS
@given(wall_graphs(), st.data())
def test_splitting_a_wall_into_collinear_pieces_changes_no_constant(graph, data):
    nodes, walls = graph
    constant = [w for w, (_, _, t_i, t_j) in enumerate(walls) if t_i == t_j]
    assume(constant)
    w = data.draw(st.sampled_from(constant))
    pieces = data.draw(st.integers(2, 4))
    i, j, t, _ = walls[w]
    (xi, yi), (xj, yj) = nodes[i], nodes[j]
    added = [(xi + (xj - xi) * s / pieces, yi + (yj - yi) * s / pieces) for s in range(1, pieces)]
    ids = [i] + list(range(len(nodes), len(nodes) + pieces - 1)) + [j]
    split = walls[:w] + walls[w + 1:] + [(ids[s], ids[s + 1], t, t) for s in range(pieces)]
    r = k.ThinWallSection(nodes, walls).analyze()
    other = k.ThinWallSection(nodes + added, split).analyze()
    scales = scale_of(r, nodes, walls)
    for name in SCALARS:
        assert_close(getattr(other, name), getattr(r, name), scales[name])
    assert_close(other.shear_centre, r.shear_centre, scales["shear_centre"])
    assert_close(other.a_red, r.a_red, scales["a_red"])
    assert_close(other.omega[: len(nodes)], r.omega, scales["omega"])


@PROPERTY_SETTINGS
@given(wall_graphs(max_nodes=14, max_chords=6))
def test_cell_solves_agree_with_the_dense_forms(graph):
    nodes, walls = graph
    made = k.ThinWallSection(nodes, walls)
    cells, dense = ext.thin_wall_cell_solves(made), ext.thin_wall_dense_solves(made)
    k0, k1, k_total = dense[:3]
    for mine, theirs in zip(cells[:3], dense[:3]):
        assert mine == pytest.approx(theirs, rel=0, abs=1e-10 * k_total)
    scales = scale_of(made.analyze(), nodes, walls)
    moment = scales["a_red"] * scales["shear_centre"]  # first moments: area * R
    for index, scale in ((3, scales["phi"]), (4, scales["b_k"]), (5, moment), (6, moment)):
        assert_close(cells[index], dense[index], scale, 1e-10)
