"""Meshing through Section.analyze: random polygons mesh into valid six-node meshes."""

import math

import numpy as np
from hypothesis import given, settings
from hypothesis import strategies as st

import korval as k

points = st.lists(st.tuples(st.integers(-40, 40), st.integers(-40, 40)), min_size=3, max_size=9, unique=True)


def star(vertices):
    mx = sum(p[0] for p in vertices) / len(vertices)
    my = sum(p[1] for p in vertices) / len(vertices)
    return sorted(vertices, key=lambda p: math.atan2(p[1] - my, p[0] - mx))


def inside(point, ring):
    """Even-odd test, for element centroids (never on the boundary)."""
    x, y = point
    inside = False
    for (x1, y1), (x2, y2) in zip(ring, ring[1:] + ring[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside


@settings(max_examples=40, deadline=None)
@given(points, st.sampled_from([2.0, 10.0, 50.0]))
def test_random_polygons_mesh_into_valid_elements(vertices, max_area):
    try:
        geometry = k.Geometry([star(vertices)])
    except k.KorvalError:
        return  # collinear or degenerate input
    try:
        solved = k.Section(geometry).analyze(max_area)
    except k.KorvalError as error:
        # Only refinement running into its vertex cap may stop a valid polygon.
        assert str(error).startswith("mesh refinement did not converge: "), str(error)
        return
    nodes = solved.mesh_nodes()
    elements = solved.mesh_elements().astype(np.int64)
    a, b, c = nodes[elements[:, 0]], nodes[elements[:, 1]], nodes[elements[:, 2]]
    doubled = (b[:, 0] - a[:, 0]) * (c[:, 1] - a[:, 1]) - (b[:, 1] - a[:, 1]) * (c[:, 0] - a[:, 0])
    assert (doubled > 0).all()  # counter-clockwise corners
    assert (doubled / 2 <= max_area * (1 + 1e-12)).all()
    assert abs(doubled.sum() / 2 - geometry.area) <= 1e-9 * geometry.area
    # Mid-side nodes sit at the middle of their edges.
    for corner_a, corner_b, mid in ((0, 1, 3), (1, 2, 4), (2, 0, 5)):
        middle = (nodes[elements[:, corner_a]] + nodes[elements[:, corner_b]]) / 2
        assert np.allclose(nodes[elements[:, mid]], middle, atol=1e-9)
    ring = geometry.contours()[0][0]
    centroids = (a + b + c) / 3
    assert all(inside(tuple(p), ring) for p in centroids)
