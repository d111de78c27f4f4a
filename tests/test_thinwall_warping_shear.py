"""The shear of non-uniform torsion at a member station (`secondary_shear`,
`total_torsion_shear`) from equilibrium: the warping shear flow T_w S_omega / I_omega
against closed forms and an independent mid-line integration written here, its balance
at every node and free edge, the torque it carries, and the Saint-Venant flows added
by the total."""

import math

import numpy as np
import pytest

import korval as k
from thinwall_shapes import SHEAR_MODULUS as G, STEEL, Shape, box_shape, channel_shape, midline_moments, section

LENGTH = 3000.0

# The I-beam of flanges 100 wide, 200 between their mid-lines, web 8 thick.
I_BEAM = Shape([(-50.0, 100.0), (0.0, 100.0), (50.0, 100.0), (-50.0, -100.0), (0.0, -100.0), (50.0, -100.0)],
               [(0, 1, 10.0, 10.0), (1, 2, 10.0, 10.0), (1, 4, 8.0, 8.0), (3, 4, 10.0, 10.0), (4, 5, 10.0, 10.0)])
# A box of 200 x 100 with slabs cantilevered from its top corners.
CANTILEVER_BOX = Shape([(-50.0, 100.0), (0.0, 100.0), (200.0, 100.0), (250.0, 100.0), (200.0, 0.0), (0.0, 0.0)],
                       [(0, 1, 10.0, 10.0), (1, 2, 10.0, 10.0), (2, 3, 10.0, 10.0), (2, 4, 8.0, 8.0),
                        (4, 5, 12.0, 12.0), (5, 1, 8.0, 8.0)])
# Two cells of 200 x 150 side by side, no two walls alike.
TWO_CELL_BOX = Shape([(0.0, 0.0), (200.0, 0.0), (400.0, 0.0), (400.0, 150.0), (200.0, 150.0), (0.0, 150.0)],
                     [(0, 1, 12.0, 12.0), (1, 2, 12.0, 12.0), (2, 3, 8.0, 8.0), (3, 4, 10.0, 10.0),
                      (4, 5, 10.0, 10.0), (5, 0, 8.0, 8.0), (4, 1, 6.0, 6.0)])
SHAPES = {"I-beam": (I_BEAM, 1e6), "channel": (channel_shape(), 1e6), "box": (box_shape(), 5e6),
          "cantilever box": (CANTILEVER_BOX, 5e6), "two-cell box": (TWO_CELL_BOX, 5e6)}
METHODS = ["secondary_shear", "total_torsion_shear"]


def station_shear(name, method, station, n_member, n_wall, materials=None, length=LENGTH):
    shape, torque = SHAPES[name]
    return getattr(section(shape, materials), method)(STEEL, length, torque, station, n_member=n_member,
                                                      n_wall=n_wall)


def member_at(name, station, n_member, materials=None, length=LENGTH):
    """(t3, theta') of the member at the station."""
    shape, torque = SHAPES[name]
    field = section(shape, materials).warping(STEEL, length, torque, n_samples=n_member)
    return field.t3[station], field.theta_prime[station]


def lengths_and_arms(shape, pole):
    """Per wall, its length and the signed distance from `pole` to its line."""
    result = []
    for i, j, _, _ in shape.walls:
        (xi, yi), (xj, yj) = shape.nodes[i], shape.nodes[j]
        length = math.hypot(xj - xi, yj - yi)
        result.append((length, ((xi - pole[0]) * (yj - pole[1]) - (xj - pole[0]) * (yi - pole[1])) / length))
    return result


def shear_centre(shape):
    (cx, cy), _ = midline_moments(shape)
    xs, ys = section(shape).analyze().shear_centre
    return cx + xs, cy + ys


def midline_warping_flows(shape, t3, ratios=None):
    """Per wall, the warping flow of the warping torque t3 as a function of s, by an
    independent mid-line integration of constant-thickness walls: omega linear between
    the section's nodal values, moved to its mean weighted by the walls' modular
    ratios; its weighted first moment Q from each wall's start; the constant flow c of
    each wall from the least complementary energy of (c + Q) under the nodal balances,
    solved as one dense saddle-point system; q = -t3 (c + Q) / I_omega, the sign with
    which the flows carry +t3 about the shear centre."""
    omega = section(shape).analyze().omega
    ratios = ratios or [1.0] * len(shape.walls)
    rows = []
    for (i, j, t, _), ratio in zip(shape.walls, ratios):
        (xi, yi), (xj, yj) = shape.nodes[i], shape.nodes[j]
        rows.append((i, j, t, math.hypot(xj - xi, yj - yi), ratio))
    weighted_area = sum(r * t * length for _, _, t, length, r in rows)
    mean = sum(r * t * length * (omega[i] + omega[j]) / 2 for i, j, t, length, r in rows) / weighted_area
    start = [omega[i] - mean for i, *_ in rows]
    rise = [omega[j] - omega[i] for i, j, *_ in rows]
    i_omega = sum(r * t * length * (a * a + a * (a + d) + (a + d) ** 2) / 3
                  for (_, _, t, length, r), a, d in zip(rows, start, rise))

    def moment(w, s):
        _, _, t, length, r = rows[w]
        return r * t * (start[w] * s + rise[w] * s * s / (2 * length))

    m, n = len(rows), len(shape.nodes)
    system = np.zeros((m + n - 1, m + n - 1))
    rhs = np.zeros(m + n - 1)
    for w, (i, j, t, length, r) in enumerate(rows):
        system[w, w] = length / t
        rhs[w] = -r * (start[w] * length**2 / 2 + rise[w] * length**2 / 6)
        for node, sign in ((i, 1.0), (j, -1.0)):
            if node > 0:
                system[w, m + node - 1] = system[m + node - 1, w] = sign
        if j > 0:
            rhs[m + j - 1] += moment(w, length)
    constants = np.linalg.solve(system, rhs)[:m]
    return [lambda s, w=w: -t3 * (constants[w] + moment(w, s)) / i_omega for w in range(m)]


# The I-beam at x = 0, 600 and 1500 mm, the box and the cantilever box at the
# clamp as sampled before; then every shape at the clamp, mid-length and near the free end.
ROWS = [("I-beam", 0, 11, 5), ("I-beam", 2, 11, 5), ("I-beam", 5, 11, 5), ("box", 0, 7, 3),
        ("cantilever box", 0, 7, 3)] + [(name, station, 11, 9) for name in SHAPES for station in (0, 5, 9)]


@pytest.mark.parametrize("name, station, n_member, n_wall", ROWS)
def test_against_an_independent_midline_integration(name, station, n_member, n_wall):
    shape, torque = SHAPES[name]
    t3, theta_prime = member_at(name, station, n_member)
    expected = midline_warping_flows(shape, t3)
    secondary = station_shear(name, "secondary_shear", station, n_member, n_wall)
    scale = max(np.max(np.abs(q(w.s))) for q, w in zip(expected, secondary))
    assert scale > 0.0
    for q, wall, (_, _, t, _) in zip(expected, secondary, shape.walls):
        np.testing.assert_allclose(wall.tau * t, q(wall.s), rtol=0, atol=1e-10 * scale)
    # The total adds the Saint-Venant flow of the rest of the torque in the cells: the
    # flow that shear_stress gives for that torque.
    total = station_shear(name, "total_torsion_shear", station, n_member, n_wall)
    gk = G * section(shape).analyze().k
    assert gk * theta_prime + t3 == pytest.approx(torque, rel=1e-12)
    bredt = section(shape).shear_stress(mzz=torque - t3, n_samples=n_wall)
    peak = max(np.max(np.abs(w.tau)) for w in total)
    for got, warping, cells in zip(total, secondary, bredt):
        np.testing.assert_allclose(got.tau, warping.tau + cells.tau, rtol=0, atol=1e-12 * peak)
