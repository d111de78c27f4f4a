"""Thin-walled mid-lines shared by the stress and member tests, with the properties
their closed forms need. Each shape is its (nodes, walls) lists; `section` builds it.
`wall_graphs` draws random ones."""

import math
from typing import NamedTuple

import numpy as np
from hypothesis import assume
from hypothesis import strategies as st

import korval as k

STEEL = k.Material("S355", 210000.0, 0.3, 355.0, 7.85e-6)
SHEAR_MODULUS = 210000.0 / 2.6


class Shape(NamedTuple):
    nodes: list
    walls: list


def section(shape, materials=None):
    return k.ThinWallSection(shape.nodes, shape.walls, materials)


def i_shape(b=100.0, h=200.0, t=10.0):
    """Doubly symmetric I: flanges b wide, h between flange mid-lines. Flanges run from
    their tips to the web; the web from the top flange down."""
    nodes = [(0.0, h / 2), (b / 2, h / 2), (-b / 2, h / 2), (0.0, -h / 2), (b / 2, -h / 2), (-b / 2, -h / 2)]
    return Shape(nodes, [(1, 0, t, t), (2, 0, t, t), (0, 3, t, t), (4, 3, t, t), (5, 3, t, t)])


def box_shape(b=200.0, h=100.0, t=10.0):
    """Closed rectangle of mid-line b by h, walls running counter-clockwise."""
    nodes = [(0.0, 0.0), (b, 0.0), (b, h), (0.0, h)]
    return Shape(nodes, [(0, 1, t, t), (1, 2, t, t), (2, 3, t, t), (3, 0, t, t)])


def channel_shape(t=10.0):
    """Web from (0, 100) down to (0, -100), flanges reaching x = 100."""
    nodes = [(100.0, 100.0), (0.0, 100.0), (0.0, -100.0), (100.0, -100.0)]
    return Shape(nodes, [(0, 1, t, t), (1, 2, t, t), (2, 3, t, t)])


def angle_shape(t=10.0):
    """Unequal legs of 150 along x and 90 along y from the corner."""
    return Shape([(150.0, 0.0), (0.0, 0.0), (0.0, 90.0)], [(0, 1, t, t), (1, 2, t, t)])


def flat_bar_shape():
    """100 x 10 lying on the x axis: ixx = ixy = 0 exactly."""
    return Shape([(0.0, 0.0), (100.0, 0.0)], [(0, 1, 10.0, 10.0)])


def with_reversed_wall(shape, w):
    """The same mid-line with wall w running the other way."""
    i, j, t_i, t_j = shape.walls[w]
    return Shape(shape.nodes, [(j, i, t_j, t_i) if v == w else wall for v, wall in enumerate(shape.walls)])


def midline_moments(shape):
    """Centroid and centroidal (ixx, iyy, ixy) of a mid-line of constant-thickness walls."""
    area = sx = sy = sxx = syy = sxy = 0.0
    for i, j, t, _ in shape.walls:
        (xi, yi), (xj, yj) = shape.nodes[i], shape.nodes[j]
        dx, dy = xj - xi, yj - yi
        a = math.hypot(dx, dy) * t
        area += a
        sx += a * (xi + dx / 2)
        sy += a * (yi + dy / 2)
        sxx += a * (xi * xi + xi * dx + dx * dx / 3)
        syy += a * (yi * yi + yi * dy + dy * dy / 3)
        sxy += a * (xi * yi + (xi * dy + yi * dx) / 2 + dx * dy / 3)
    cx, cy = sx / area, sy / area
    return (cx, cy), (syy - area * cy * cy, sxx - area * cx * cx, sxy - area * cx * cy)


def lever_arms(shape):
    """Signed distance from the shear centre to each wall's line, positive for a wall
    running counter-clockwise about it."""
    (cx, cy), _ = midline_moments(shape)
    xs, ys = section(shape).analyze().shear_centre
    px, py = cx + xs, cy + ys
    arms = []
    for i, j, _, _ in shape.walls:
        (xi, yi), (xj, yj) = shape.nodes[i], shape.nodes[j]
        arms.append(((xi - px) * (yj - py) - (xj - px) * (yi - py)) / math.hypot(xj - xi, yj - yi))
    return arms


def flatness_margin(nodes, walls):
    """The least mid-line second moment of the section over the walls' own second moment
    through their thickness about the same axis (the L t^3 / 12 that the mid-line model
    neglects, times the squared cosine between wall and axis): at 2 or below a section
    lies too nearly on one line for the model, and is refused."""
    gauss = [(0.5 - math.sqrt(15) / 10, 5 / 18), (0.5, 8 / 18), (0.5 + math.sqrt(15) / 10, 5 / 18)]
    area, first, second = 0.0, np.zeros(2), np.zeros((2, 2))
    directions = []
    for i, j, t_i, t_j in walls:
        a, b = np.array(nodes[i], dtype=float), np.array(nodes[j], dtype=float)
        length = float(np.hypot(*(b - a)))
        directions.append(((b - a) / length, length * (t_i + t_j) * (t_i**2 + t_j**2) / 48))
        for u, weight in gauss:  # exact: a linear thickness times a quadratic
            p, dm = a + u * (b - a), weight * length * (t_i + u * (t_j - t_i))
            area += dm
            first += dm * p
            second += dm * np.outer(p, p)
    centred = second - np.outer(first, first) / area
    least, axes = np.linalg.eigh(centred)
    # The weakest axis runs along the eigenvector of the largest moment of position.
    axis = axes[:, 1]
    own = sum(term * float(np.dot(axis, direction)) ** 2 for direction, term in directions)
    return float(least[0]) / own


# A random tree from node 0 plus up to `max_chords` chords (each closing a cell), on
# integer coordinates, with tapered, reversed and crossing walls.
@st.composite
def wall_graphs(draw, max_nodes=9, max_chords=3):
    n = draw(st.integers(3, max_nodes))
    coordinate = st.integers(-100, 100).map(float)
    nodes = draw(st.lists(st.tuples(coordinate, coordinate), min_size=n, max_size=n, unique=True))
    thickness = st.floats(2.0, 12.0)
    walls = []
    for j in range(1, n):
        i = draw(st.integers(0, j - 1))
        t_i = draw(thickness)
        t_j = draw(st.one_of(st.just(t_i), st.floats(2 / 3, 1.5).map(lambda ratio: t_i * ratio)))
        walls.append((j, i, t_j, t_i) if draw(st.booleans()) else (i, j, t_i, t_j))
    for _ in range(draw(st.integers(0, max_chords))):
        i, j = draw(st.integers(0, n - 1)), draw(st.integers(0, n - 1))
        if i != j:
            t = draw(thickness)
            walls.append((i, j, t, t))
    order = draw(st.permutations(range(len(walls))))
    walls = [walls[w] for w in order]
    # Well-conditioned bending: nodes not close to one line.
    xy = np.array(nodes) - np.mean(nodes, axis=0)
    moments = np.linalg.eigvalsh(xy.T @ xy)
    assume(moments[0] > 1e-2 * moments[1])
    # Walls short beside their thickness, or a strip within its thickness of one line:
    # no thin-walled model (with a margin over the constructor's rounding).
    assume(flatness_margin(nodes, walls) > 3.0)
    return nodes, walls
