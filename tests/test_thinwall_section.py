"""ThinWallSection construction: argument conversion, wall-graph validation and the two
mid-line builders (from wall quadrilaterals and from noeuds and branches)."""

import math
import re

import numpy as np
import pytest

import korval as k
from thinwall_shapes import flatness_margin

PREFIX = "invalid wall graph: "
STEEL = k.Material("S355", 210000.0, 0.3, 355.0, 7.85e-6)
SQUARE = [(0, 0), (100, 0), (100, 100), (0, 100)]
SQUARE_WALLS = [(0, 1, 10, 10), (1, 2, 10, 10), (2, 3, 10, 10), (3, 0, 10, 10)]


def error_of(call):
    with pytest.raises(k.KorvalError) as info:
        call()
    return str(info.value)


def test_two_wall_section_and_its_nodes():
    section = k.ThinWallSection([(0, 0), (100, 0), (0, 50)], [(0, 1, 10, 10), (0, 2, 10, 10)])
    assert section.nodes == [(0.0, 0.0), (100.0, 0.0), (0.0, 50.0)]
    first, second = section.nodes, section.nodes
    assert first == second and first is not second
    assert all(type(x) is float for node in first for x in node)


def test_class_surface():
    assert k.ThinWallSection.__text_signature__ == "(nodes, walls, wall_materials=None)"
    assert k.ThinWallSection.__doc__.startswith(
        "A thin-walled cross-section modelled by its mid-line: a connected oriented graph of straight walls.\n")
    assert "Each of `walls` is a tuple\n`(start, end, t0, t1)`" in k.ThinWallSection.__doc__
    assert k.ThinWallSection.from_contour.__text_signature__ == "(contour, branches, snap_tol=0.0)"
    assert k.ThinWallSection.from_morphologie.__text_signature__ == "(contour, noeuds, branches, snap_tol=0.0)"
    assert "its junctions and its branches" in k.ThinWallSection.from_morphologie.__doc__
    assert k.ThinWallSection.analyze.__text_signature__ == "($self)"
    with pytest.raises(TypeError):
        k.ThinWallResults()


@pytest.mark.parametrize(
    "nodes, walls, materials, error, text, note",
    [
        ([(0, 0), (1, 0)], [[0, 1, 10, 10]], None, TypeError, "is not an instance of 'tuple'", "walls"),
        ([(0, 0), (1, 0)], [(0, 1, 10)], None, ValueError,
         "expected tuple of length 4, but got tuple of length 3", "walls"),
        ("abc", [(0, 1, 10, 10)], None, TypeError, "Can't extract `str` to `Vec`", "nodes"),
        ([[0, 0], [1, 0]], [(0, 1, 10, 10)], None, TypeError, "is not an instance of 'tuple'", "nodes"),
        (np.array([[0.0, 0.0], [1.0, 0.0]]), [(0, 1, 10, 10)], None, TypeError,
         "is not an instance of 'tuple'", "nodes"),
        ([(0, 0), (1, 0)], [(-1, 1, 10, 10)], None, OverflowError, "", "walls"),
        ([(0, 0), (1, 0)], [(0.0, 1, 10, 10)], None, TypeError, "", "walls"),
        ([(0, 0), (1, 0)], [(0, 1, "a", 10)], None, TypeError, "", "walls"),
        ([(0, 0), (1, 0)], 5, None, TypeError, "is not an instance of 'Sequence'", "walls"),
        # A wrong material type is reported even when the graph itself would fail.
        ([(0, 0)], [(0, 0, -1, 10)], [1.0], TypeError, "is not an instance of 'Material'", "wall_materials"),
    ],
)
def test_conversion_errors(nodes, walls, materials, error, text, note):
    with pytest.raises(error) as info:
        k.ThinWallSection(nodes, walls, materials)
    assert text in str(info.value)
    assert info.value.__notes__ == [f"while processing '{note}'"]


def test_tuple_subclasses_and_numbers_convert():
    class Pair(tuple):
        pass

    # Walls 5 long and 1 thick: at 10 thick they lie within their thickness of one line.
    section = k.ThinWallSection([Pair((0, 0)), (np.float64(3.0), 4), (4, -3)],
                                [(np.int64(0), True, 1, 1.05), (0, 2, 1, 1)])
    assert section.nodes == [(0.0, 0.0), (3.0, 4.0), (4.0, -3.0)]


@pytest.mark.parametrize(
    "nodes, walls, detail",
    [
        ([], [], "no walls"),
        ([(0, 0), (1, 0)], [], "no walls"),
        ([(0, 0), (100, 0), (50, 50)], [(0, 1, 10, 10)],
         "wall graph is disconnected: the theory requires one connected network"),
        ([(0, 0), (100, 0), (50, 50)], [(0, 0, 0, 5)], "wall 0 is a self-loop (zero length)"),
        ([(0, 0), (100, 0), (50, 50)], [(0, 7, 0, 5)], "wall 0 references node index out of range"),
        ([(0, 0), (1, 0)], [(0, 1, 10, 0)], "wall 0 has non-positive or non-finite thickness"),
        ([(0, 0), (1, 0)], [(0, 1, -1, 10)], "wall 0 has non-positive or non-finite thickness"),
        ([(0, 0), (1, 0)], [(0, 1, math.inf, 10)], "wall 0 has non-positive or non-finite thickness"),
        ([(0, 0), (1, 0)], [(0, 1, 10, math.nan)], "wall 0 has non-positive or non-finite thickness"),
        ([(0, 0), (0, 0), (1, 0)], [(0, 1, 1, 1), (2, 2, 1, 1)], "wall 0 has near-zero length"),
        ([(0, 0), (2.0**-52, 0)], [(0, 1, 1, 1)], "wall 0 has near-zero length"),
    ],
)
def test_graph_failures(nodes, walls, detail):
    assert error_of(lambda: k.ThinWallSection(nodes, walls)) == PREFIX + detail


def too_flat_refusal(midline, own):
    """The refusal of walls within their thickness of one line, its two figures to four
    significant digits as the message gives them."""
    shown = lambda value: float(f"{value:.4g}")  # noqa: E731
    return re.escape(
        f"{PREFIX}the walls lie too nearly on one line for a thin-walled model: about the section's weakest axis "
        f"their mid-lines give a second moment of {shown(midline):g} mm^4, not well above the {shown(own):g} mm^4 "
        "of the walls' own bending through their thickness, which the model neglects (it needs at least 2 times "
        "that); analyse the section as a solid, by `Section` of its outline")


def lifted_strip(lift, thickness=10.0):
    """The 1000 x t strip whose middle node is lifted by `lift`: nodes, walls, and by hand
    its mid-line second moment about the x axis, t L h^2 / 6 with L the length of each
    half (y runs evenly over [0, h] along both), and the walls' own, 2 L t^3 / 12 times
    the squared cosine 500 / L of each with that axis."""
    half = math.hypot(500.0, lift)
    own = 2.0 * half * thickness**3 / 12.0 * (500.0 / half) ** 2
    midline = thickness * half * lift**2 / 6.0
    return [(0.0, 0.0), (500.0, lift), (1000.0, 0.0)], [(0, 1, thickness, thickness), (1, 2, thickness, thickness)], \
        midline, own


def lifted_strip_contour(lift, t=10.0):
    """The same strip drawn: its two halves as quadrilaterals of contour points, and its
    three junctions as pairs of them."""
    return [(0.0, -t / 2), (0.0, t / 2), (500.0, lift - t / 2), (500.0, lift + t / 2), (1000.0, -t / 2),
            (1000.0, t / 2)]


ENTRIES = {
    "nodes and walls": lambda lift: k.ThinWallSection(*lifted_strip(lift)[:2]),
    "with materials": lambda lift: k.ThinWallSection(*lifted_strip(lift)[:2], [STEEL, None]),
    "from_contour": lambda lift: k.ThinWallSection.from_contour(lifted_strip_contour(lift),
                                                                [(0, 2, 3, 1), (2, 4, 5, 3)]),
    "from_morphologie": lambda lift: k.ThinWallSection.from_morphologie(
        lifted_strip_contour(lift), [[0, 1], [2, 3], [4, 5]], [(0, 1), (1, 2)]),
}


@pytest.mark.parametrize("entry", ENTRIES)
@pytest.mark.parametrize("lift", [0.01, 0.1, 1.0])
def test_walls_within_their_thickness_of_one_line_are_refused_where_built(lift, entry):
    """The strip lifted by 0.01 mm once passed for a thin-walled section, and a shear of
    1 kN gave 7,479 MPa in a plate carrying 0.15 MPa (748 at 0.1 mm, 75 at 1 mm): the
    mid-line model drops the walls' own bending through their thickness, here all but a
    fraction (h / t)^2 of the section's stiffness across the strip."""
    _, _, midline, own = lifted_strip(lift)
    assert midline / own == pytest.approx((lift / 10.0) ** 2, rel=1e-4)
    with pytest.raises(k.KorvalError, match=too_flat_refusal(midline, own)):
        ENTRIES[entry](lift)


@pytest.mark.parametrize("lift, built", [(14.1, False), (14.2, True), (30.0, True)])
def test_a_shallow_v_passes_from_a_depth_of_root_two_thicknesses(lift, built):
    """More than twice the neglected moment: (h / t)^2 > 2. The flows of a shear across
    the strip are then those of its mid-line, V Q / (I t), which peak a quarter along each
    half, where y passes the centroid at h / 2: Q = t L h / 8 and I = t L h^2 / 6 give
    3 V / (4 t h) (7,500 MPa under 1 kN at h = 0.01 mm, where the strip carries 0.15)."""
    nodes, walls, midline, own = lifted_strip(lift)
    if not built:
        with pytest.raises(k.KorvalError, match=too_flat_refusal(midline, own)):
            k.ThinWallSection(nodes, walls)
        return
    made = k.ThinWallSection(nodes, walls)
    assert made.tau_t_max(vy=1e3, n_samples=21) == pytest.approx(3.0 * 1e3 / (4.0 * 10.0 * lift), rel=1e-12)


@pytest.mark.parametrize("scale", [1e-3, 1e6, 1e60])
def test_the_margin_is_the_same_at_any_size(scale):
    """A ratio of second moments, each the size to the fourth: the strip lifted by 1 mm
    is refused and the V of 30 mm built at any scale (at 1e60 the sums of squares of
    the moments would overflow)."""
    for lift, built in ((1.0, False), (30.0, True)):
        nodes, walls, _, _ = lifted_strip(lift)
        scaled = ([(x * scale, y * scale) for x, y in nodes], [(i, j, t * scale, u * scale) for i, j, t, u in walls])
        if built:
            k.ThinWallSection(*scaled)
        else:
            with pytest.raises(k.KorvalError, match="the walls lie too nearly on one line"):
                k.ThinWallSection(*scaled)


# Thin-walled shapes close to flat that keep their model: a strip with a lip, a deck
# sheet of shallow ribs, a plate on a stiffener, and parallel walls one thickness apart.
FLAT_BUT_THIN_WALLED = {
    "strip with a lip": ([(0.0, 40.0), (0.0, 0.0), (1000.0, 0.0)], [(0, 1, 10.0, 10.0), (1, 2, 10.0, 10.0)]),
    "deck sheet": ([(0.0, 0.0), (60.0, 0.0), (80.0, 50.0), (120.0, 50.0), (140.0, 0.0), (200.0, 0.0)],
                   [(0, 1, 1.0, 1.0), (1, 2, 1.0, 1.0), (2, 3, 1.0, 1.0), (3, 4, 1.0, 1.0), (4, 5, 1.0, 1.0)]),
    "plate on a stiffener": ([(-500.0, 0.0), (0.0, 0.0), (500.0, 0.0), (0.0, -150.0)],
                             [(0, 1, 12.0, 12.0), (1, 2, 12.0, 12.0), (1, 3, 10.0, 10.0)]),
    "parallel walls one thickness apart": ([(0.0, 0.0), (100.0, 0.0), (100.0, 1.0), (0.0, 1.0)],
                                           [(0, 1, 1.0, 1.0), (1, 2, 1.0, 1.0), (2, 3, 1.0, 1.0)]),
}


@pytest.mark.parametrize("name", FLAT_BUT_THIN_WALLED)
def test_flat_thin_walled_shapes_keep_their_model(name):
    nodes, walls = FLAT_BUT_THIN_WALLED[name]
    assert flatness_margin(nodes, walls) > 2.0
    made = k.ThinWallSection(nodes, walls)
    assert math.isfinite(made.tau_t_max(vx=1e3, vy=1e3))


@pytest.mark.parametrize("nodes, walls", [
    # An angle of legs 5 long and 10 thick.
    ([(0.0, 0.0), (3.0, 4.0), (4.0, -3.0)], [(0, 1, 10.0, 10.0), (0, 2, 10.0, 10.0)]),
    # A plate 1000 x 12 on a stiffener 30 x 8: across the plate the mid-lines give half
    # of the plate's own 144,000 mm^4.
    ([(-500.0, 0.0), (0.0, 0.0), (500.0, 0.0), (0.0, -30.0)], [(0, 1, 12.0, 12.0), (1, 2, 12.0, 12.0),
                                                                (1, 3, 8.0, 8.0)]),
], ids=["short legs", "shallow stiffener"])
def test_sections_within_their_thickness_of_one_line_are_refused_alike(nodes, walls):
    assert flatness_margin(nodes, walls) < 0.5
    with pytest.raises(k.KorvalError, match="the walls lie too nearly on one line for a thin-walled model"):
        k.ThinWallSection(nodes, walls)


def test_materials():
    two = [(0, 0), (100, 0), (0, 100)], [(0, 1, 10, 10), (0, 2, 10, 10)]
    assert error_of(lambda: k.ThinWallSection(*two, [])) == (
        PREFIX + "wall_materials has 0 entries but the graph has 2 walls")
    k.ThinWallSection(*two, [None, None])
    k.ThinWallSection(*two, None)
    # The graph's own failure comes first.
    disconnected = [(0, 0), (100, 0), (50, 50)], [(0, 1, 10, 10)]
    assert "disconnected" in error_of(lambda: k.ThinWallSection(*disconnected, [STEEL, STEEL]))
    # Materials are copied and play no part in the cross-section analysis.
    plain = k.ThinWallSection(SQUARE, SQUARE_WALLS).analyze()
    steel = k.ThinWallSection(SQUARE, SQUARE_WALLS, [STEEL, None, STEEL, STEEL]).analyze()
    for name in ("k", "k0", "k1", "i_omega", "ic", "s_omega", "a_sxy", "shear_centre", "a_red"):
        assert getattr(plain, name) == getattr(steel, name)
    for name in ("phi", "b_k", "omega", "i_omega_k"):
        assert np.array_equal(getattr(plain, name), getattr(steel, name))


# --- Mid-line builders.

L_CONTOUR = [(0, 0), (100, 0), (100, 10), (10, 10), (10, 100), (0, 100)]


def test_angle_through_both_builders():
    quads = k.ThinWallSection.from_contour(L_CONTOUR, [(0, 1, 2, 3), (3, 4, 5, 0)])
    assert quads.nodes == [(5.0, 5.0), (100.0, 5.0), (5.0, 100.0)]
    expected = k.ThinWallSection([(5, 5), (100, 5), (5, 100)], [(0, 1, 10, 10), (0, 2, 10, 10)]).analyze()
    assert quads.analyze().k == pytest.approx(expected.k, rel=1e-14)
    morph = k.ThinWallSection.from_morphologie(L_CONTOUR, [[1, 2], [0, 3], [4, 5]], [(1, 0), (1, 2)])
    assert morph.nodes == [(100.0, 5.0), (5.0, 5.0), (5.0, 100.0)]
    assert morph.analyze().k == pytest.approx(expected.k, rel=1e-14)
    assert type(quads) is k.ThinWallSection and type(morph) is k.ThinWallSection


def test_tapered_wall_through_both_builders():
    # The tapered wall, and a wall of 10 rising from its start: its noeud's extra points
    # (5, 5) and (-5, 5) lie within the taper's cap.
    contour = [(0, 0), (100, 0), (100, 6), (0, 10), (5, 5), (5, 105), (-5, 105), (-5, 5)]
    t_i, t_j = 1000 / math.sqrt(10004), 600 / math.sqrt(10004)
    assert t_i == pytest.approx(9.998000599800, abs=1e-12)
    assert t_j == pytest.approx(5.998800359880, abs=1e-12)
    # L t^3 / 3 integrated on the taper, and 100 t^3 / 3 of the rising wall.
    length = math.hypot(100, -2)
    k0 = length * (t_j**4 - t_i**4) / (12 * (t_j - t_i)) + 100 * 10**3 / 3
    quads = k.ThinWallSection.from_contour(contour, [(0, 1, 2, 3), (4, 5, 6, 7)])
    morph = k.ThinWallSection.from_morphologie(contour, [[0, 3, 7, 4], [1, 2], [5, 6]], [(0, 1), (0, 2)])
    for section in (quads, morph):
        assert section.nodes == [pytest.approx((0, 5), abs=1e-12), pytest.approx((100, 3), abs=1e-12),
                                 pytest.approx((0, 105), abs=1e-12)]
        assert section.analyze().k0 == pytest.approx(k0, rel=1e-12)


def test_tee_junction():
    contour = [(-50, 0), (-5, 0), (5, 0), (50, 0), (50, 10), (5, 10), (5, 100), (-5, 100), (-5, 10), (-50, 10)]
    section = k.ThinWallSection.from_morphologie(
        contour, [[0, 9], [3, 4], [6, 7], [1, 2, 5, 8]], [(3, 0), (3, 1), (3, 2)])
    assert section.nodes == [pytest.approx(p, abs=1e-12) for p in [(-50, 5), (50, 5), (0, 100), (0, 5)]]
    # Three walls of thickness 10 from the junction: lengths 50, 50, 95.
    assert section.analyze().k0 == pytest.approx((50 + 50 + 95) * 1000 / 3, rel=1e-12)


@pytest.mark.parametrize(
    "contour, branches, detail",
    [
        (L_CONTOUR, [], "morphology has no branches"),
        (L_CONTOUR, [(0, 1, 2, 6)], "branch 0 references contour point 6 out of range"),
        (L_CONTOUR, [(0, 1, 2, 3), (9, 1, 2, 3)], "branch 1 references contour point 9 out of range"),
        ([(0, 0), (100, 0), (100, 10), (60, 10)], [(0, 1, 2, 3)],
         "ligne moyenne indeterminee: branch 0 faces mismatched (100.000 vs 40.000)"),
        ([(0, 0), (100, 0), (100, 0), (0, 0)], [(0, 1, 2, 3)], "ligne moyenne indeterminee: branch 0 has zero thickness"),
        ([(0, 0), (0, 0), (0, 10), (0, 10)], [(0, 1, 2, 3)], "ligne moyenne indeterminee: branch 0 is degenerate"),
        # Two walls whose ends do not meet.
        ([(0, 0), (100, 0), (100, 10), (0, 10), (200, 0), (300, 0), (300, 10), (200, 10)],
         [(0, 1, 2, 3), (4, 5, 6, 7)], "wall graph is disconnected: the theory requires one connected network"),
    ],
)
def test_contour_builder_failures(contour, branches, detail):
    assert error_of(lambda: k.ThinWallSection.from_contour(contour, branches)) == PREFIX + detail


def test_contour_builder_collapse():
    """Both ends of the second wall find the first wall's end node within the tolerance."""
    contour = [(-100, 0), (50, 0), (50, 10), (-100, 10), (0, 0), (100, 0), (100, 10), (0, 10)]
    assert error_of(lambda: k.ThinWallSection.from_contour(contour, [(0, 1, 2, 3), (4, 5, 6, 7)], snap_tol=60)) == (
        PREFIX + "ligne moyenne indeterminee: branch 1 collapses to a point")


@pytest.mark.parametrize(
    "noeuds, branches, detail",
    [
        ([], [(0, 1)], "morphology has no noeuds"),
        ([[1, 2], [0, 3]], [], "morphology has no branches"),
        ([[1, 2], [0], [4, 5]], [(9, 9)], "noeud 1 lists fewer than two contour points (need >=2 to span a wall cap)"),
        ([[1, 2], [0, 13]], [(0, 1)], "noeud 1 references contour point 13 out of range"),
        ([[1, 2], [0, 3], [4, 5]], [(1, 0), (2, 2)], "branche 1 is a self-loop (noeud 2 to itself)"),
        ([[1, 2], [0, 3], [4, 5]], [(0, 9)], "branche 0 references noeud 9 out of range"),
        ([[1, 2], [0, 3], [4, 5]], [(1, 0)], "noeud 2 has no incident branche"),
        ([[1, 2], [1, 2]], [(0, 1)], "ligne moyenne indeterminee: branche 0 has coincident noeuds"),
        ([[1, 1], [0, 3]], [(0, 1)], "ligne moyenne indeterminee: branche 0 has zero thickness"),
    ],
)
def test_morphologie_failures(noeuds, branches, detail):
    assert error_of(lambda: k.ThinWallSection.from_morphologie(L_CONTOUR, noeuds, branches)) == PREFIX + detail


def test_morphologie_caps_mismatched():
    contour = [(0, 0), (0, 100), (100, 40), (100, 60)]
    assert error_of(lambda: k.ThinWallSection.from_morphologie(contour, [[0, 1], [2, 3]], [(0, 1)])) == (
        PREFIX + "ligne moyenne indeterminee: branche 0 faces mismatched (100.000 vs 20.000)")


@pytest.mark.parametrize(
    "call, error, note",
    [
        (lambda: k.ThinWallSection.from_contour(L_CONTOUR, [(0, 1, 2, 3)], snap_tol=None), TypeError, "snap_tol"),
        (lambda: k.ThinWallSection.from_contour(L_CONTOUR, [(0, 1, 2.0, 3)]), TypeError, "branches"),
        (lambda: k.ThinWallSection.from_contour(L_CONTOUR, [(0, 1, 2)]), ValueError, "branches"),
        (lambda: k.ThinWallSection.from_morphologie(L_CONTOUR, [[1, -2]], [(0, 1)]), OverflowError, "noeuds"),
        (lambda: k.ThinWallSection.from_morphologie(L_CONTOUR, "ab", [(0, 1)]), TypeError, "noeuds"),
        (lambda: k.ThinWallSection.from_morphologie(L_CONTOUR, [[1, 2]], [(0, 1, 2)]), ValueError, "branches"),
        (lambda: k.ThinWallSection.from_morphologie([[0, 0]], [[0, 0]], [(0, 1)]), TypeError, "contour"),
    ],
)
def test_builder_conversion_errors(call, error, note):
    with pytest.raises(error) as info:
        call()
    assert info.value.__notes__ == [f"while processing '{note}'"]


@pytest.mark.parametrize("snap_tol, gap, merged", [(0.0, 0.0019, True), (0.0, 0.0021, False),
                                                    (1.0, 1.0, True), (1.0, 1.001, False)])
def test_node_merge_tolerance(snap_tol, gap, merged):
    """Two walls along x, 2000 mm in all, whose facing ends lie `gap` apart: the automatic
    tolerance is 1e-6 of the 2000 mm extent. A third wall rises from the first one's end."""
    contour = [(0, 0), (1000, 0), (1000, 10), (0, 10),
               (1000 + gap, 0), (2000, 0), (2000, 10), (1000 + gap, 10),
               (1005, 5), (1005, 105), (995, 105), (995, 5)]
    branches = [(0, 1, 2, 3), (4, 5, 6, 7), (8, 9, 10, 11)]
    if merged:
        section = k.ThinWallSection.from_contour(contour, branches, snap_tol)
        assert len(section.nodes) == 4
        assert section.nodes[1] == (1000.0, 5.0)  # the first node within the tolerance
    else:
        assert "disconnected" in error_of(lambda: k.ThinWallSection.from_contour(contour, branches, snap_tol))
