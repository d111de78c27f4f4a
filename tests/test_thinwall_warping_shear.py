"""The shear of non-uniform torsion at a member station (`secondary_shear`,
`total_torsion_shear`) from equilibrium: the warping shear flow T_w S_omega / I_omega
against closed forms and an independent mid-line integration written here, its balance
at every node and free edge, the torque it carries, and the Saint-Venant flows added
by the total."""

import math

import numpy as np
import pytest

import korval as k
from thinwall_reference import ThinWallReference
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


def linear_product(ratio, t, length, f, g):
    """The integral of ratio f g t ds along a wall of constant t, f and g linear: each
    given by its values at the two ends."""
    return ratio * t * length * (f[0] * g[0] / 3 + (f[0] * g[1] + f[1] * g[0]) / 6 + f[1] * g[1] / 3)


def weighted_pole_omega(shape, omega, ratios):
    """The nodal omega about the modulus-weighted shear centre: omega + d_y x - d_x y,
    the shift d making the products of omega with x and y, weighted by the walls'
    modular ratios, vanish; every product in closed form over constant-thickness walls."""
    sums = np.zeros((3, 3))  # weighted integrals of f g t ds over f, g in (1, x, y)
    omega_sums = np.zeros(3)  # those of omega f t ds
    for (i, j, t, _), ratio in zip(shape.walls, ratios):
        (xi, yi), (xj, yj) = shape.nodes[i], shape.nodes[j]
        length = math.hypot(xj - xi, yj - yi)
        fields = [(1.0, 1.0), (xi, xj), (yi, yj)]
        for a, f in enumerate(fields):
            omega_sums[a] += linear_product(ratio, t, length, (omega[i], omega[j]), f)
            for b, g in enumerate(fields):
                sums[a, b] += linear_product(ratio, t, length, f, g)
    centred = sums[1:, 1:] - np.outer(sums[0, 1:], sums[0, 1:]) / sums[0, 0]
    products = omega_sums[1:] - omega_sums[0] * sums[0, 1:] / sums[0, 0]
    # Products of omega + d_y x - d_x y with x and with y: d_y Iyy - d_x Ixy = -Iwx and
    # d_y Ixy - d_x Ixx = -Iwy, Iyy the centred integral of x^2 t.
    d_y, minus_d_x = np.linalg.solve(centred, -products)
    return [w + d_y * x + minus_d_x * y for w, (x, y) in zip(omega, shape.nodes)]


def midline_torsion(shape, shear_ratios):
    """(K*, phi*) of constant-thickness walls of shear moduli G_w = ratio G, K* relative
    to G: the flows q and the open walls' twist eta of least complementary energy (the
    sum of q^2 L / (G_w t) and of J* eta^2, J* the sum of ratio L t^3 / 3) under the
    nodal balances and a unit torque, sum of 2A q + J* eta = 1, as one dense KKT system;
    then K* = 1 / eta and phi* = q."""
    m, n = len(shape.walls), len(shape.nodes)
    lengths = [math.dist(shape.nodes[i], shape.nodes[j]) for i, j, _, _ in shape.walls]
    j_open = sum(g * length * t**3 / 3 for (_, _, t, _), g, length in zip(shape.walls, shear_ratios, lengths))
    size = m + 1 + n
    system, rhs = np.zeros((size, size)), np.zeros(size)
    for w, ((i, j, t, _), g, length) in enumerate(zip(shape.walls, shear_ratios, lengths)):
        system[w, w] = length / (g * t)
        (xi, yi), (xj, yj) = shape.nodes[i], shape.nodes[j]
        system[w, m + n] = system[m + n, w] = xi * yj - xj * yi
        for node, sign in ((i, 1.0), (j, -1.0)):
            if node > 0:
                system[w, m + node] = system[m + node, w] = sign
    system[m, m] = system[m, m + n] = system[m + n, m] = j_open
    rhs[m + n] = 1.0
    solution = np.linalg.solve(system, rhs)
    return 1.0 / solution[m], solution[:m]


def midline_omega(shape, shear_ratios):
    """Nodal omega about the section's shear centre, from 0 at node 0: each wall adds
    2A - K* phi* L / (G_w / G t) from its start to its end (walked breadth-first)."""
    k_star, phi = midline_torsion(shape, shear_ratios)
    pole = shear_centre(shape)
    omega = [None] * len(shape.nodes)
    omega[0], queue = 0.0, [0]
    for g in queue:
        for (i, j, t, _), flow, ratio, (length, arm) in zip(shape.walls, phi, shear_ratios,
                                                            lengths_and_arms(shape, pole)):
            step = arm * length - k_star * flow * length / (ratio * t)
            for here, there, sign in ((i, j, 1.0), (j, i, -1.0)):
                if here == g and omega[there] is None:
                    omega[there] = omega[g] + sign * step
                    queue.append(there)
    return omega


def midline_warping_flows(shape, t3, ratios=None, shear_ratios=None):
    """Per wall, the warping flow of the warping torque t3 as a function of s, by an
    independent mid-line integration of constant-thickness walls: omega linear between
    the section's nodal values, taken about the modulus-weighted shear centre where the
    walls' moduli differ and moved to its mean weighted by the walls' modular ratios;
    its weighted first moment Q from each wall's start; the constant flow c of each
    wall from the least complementary energy of (c + Q) under the nodal balances,
    solved as one dense saddle-point system; q = -t3 (c + Q) / I_omega, the sign with
    which the flows carry +t3 about the shear centre. Walls of shear moduli of their own
    (`shear_ratios`, G_w / G) take the cells' correction of omega and the compliance
    L / (G_w t) of their own."""
    ratios = ratios or [1.0] * len(shape.walls)
    shear_ratios = shear_ratios or [1.0] * len(shape.walls)
    if len(set(shear_ratios)) > 1:
        omega = midline_omega(shape, shear_ratios)
    else:
        omega = section(shape).analyze().omega
    if len(set(ratios)) > 1 or len(set(shear_ratios)) > 1:
        omega = weighted_pole_omega(shape, omega, ratios)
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
    for w, ((i, j, t, length, r), g) in enumerate(zip(rows, shear_ratios)):
        system[w, w] = length / (g * t)
        rhs[w] = -r * (start[w] * length**2 / 2 + rise[w] * length**2 / 6) / g
        for node, sign in ((i, 1.0), (j, -1.0)):
            if node > 0:
                system[w, m + node - 1] = system[m + node - 1, w] = sign
        if j > 0:
            rhs[m + j - 1] += moment(w, length)
    constants = np.linalg.solve(system, rhs)[:m]
    return [lambda s, w=w: -t3 * (constants[w] + moment(w, s)) / i_omega for w in range(m)]


# The I-beam cantilever at x = 0, 600 and 1500 mm, the box and the cantilever box at the
# clamp, sampled coarsely; then every shape at the clamp, mid-length and near the free end.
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


def end_flows(shape, walls):
    """Per wall, the flow (tau t) at its start and at its end."""
    flows = []
    for (_, _, t_i, t_j), wall in zip(shape.walls, walls):
        flows.append((wall.tau[0] * t_i, wall.tau[-1] * t_j))
    return flows


@pytest.mark.parametrize("method", METHODS)
@pytest.mark.parametrize("name", SHAPES)
def test_flows_balance_at_every_node_and_vanish_at_free_edges(name, method):
    """At every station of the member: what leaves a node equals what arrives, and a
    free edge passes nothing (once 9 MPa at the cantilevers' tips, jumps at the box's
    corners)."""
    shape, _ = SHAPES[name]
    degree = [0] * len(shape.nodes)
    for i, j, _, _ in shape.walls:
        degree[i] += 1
        degree[j] += 1
    for station in range(11):
        flows = end_flows(shape, station_shear(name, method, station, 11, 4))
        scale = max(max(abs(a), abs(b)) for a, b in flows)
        balance = [0.0] * len(shape.nodes)
        for (i, j, _, _), (leaving, arriving) in zip(shape.walls, flows):
            balance[i] += leaving
            balance[j] -= arriving
        assert max(abs(b) for b in balance) <= 1e-10 * scale
        for (i, j, _, _), (leaving, arriving) in zip(shape.walls, flows):
            assert degree[i] > 1 or abs(leaving) <= 1e-10 * scale
            assert degree[j] > 1 or abs(arriving) <= 1e-10 * scale


def resultants(shape, walls, pole):
    """(Fx, Fy, torque about the pole) of the flows tau t, by Simpson's rule: exact for
    the parabolic flows of constant-thickness walls."""
    fx = fy = torque = 0.0
    for (i, j, t, _), wall, (length, arm) in zip(shape.walls, walls, lengths_and_arms(shape, pole)):
        q = wall.tau * t
        total = length / (len(q) - 1) / 3 * (q[0] + q[-1] + 4 * q[1:-1:2].sum() + 2 * q[2:-1:2].sum())
        (xi, yi), (xj, yj) = shape.nodes[i], shape.nodes[j]
        fx += total * (xj - xi) / length
        fy += total * (yj - yi) / length
        torque += total * arm
    return fx, fy, torque


@pytest.mark.parametrize("name", SHAPES)
def test_the_warping_flows_carry_the_warping_torque_about_the_shear_centre(name):
    shape, torque = SHAPES[name]
    pole = shear_centre(shape)
    results = section(shape).analyze()
    for station in (0, 3):
        t3, theta_prime = member_at(name, station, 11)
        fx, fy, carried = resultants(shape, station_shear(name, "secondary_shear", station, 11, 9), pole)
        assert carried == pytest.approx(t3, rel=1e-10)
        assert math.hypot(fx, fy) <= 1e-10 * abs(t3) / 100.0
        # The total adds the cells' share k1 / k of the Saint-Venant torque G K theta'.
        fx, fy, carried = resultants(shape, station_shear(name, "total_torsion_shear", station, 11, 9), pole)
        assert carried == pytest.approx(t3 + G * results.k1 * theta_prime, rel=1e-10, abs=1e-9 * torque)
        assert math.hypot(fx, fy) <= 1e-10 * torque / 100.0


def test_i_beam_flanges_carry_three_halves_of_t_w_over_h_b_t():
    """A 3 m cantilever under 1 kN m: 1.5 T_w / (h b t) at the flanges' junctions and nothing
    in the web, at x = 0, 600 and 1500 mm (once 0, 595 and 890 MPa)."""
    for station, near in ((0, 7.5), (2, 3.0), (5, 0.77)):
        t3, _ = member_at("I-beam", station, 11)
        peak = 1.5 * t3 / (200.0 * 100.0 * 10.0)
        assert peak == pytest.approx(near, rel=0.01)
        for method in METHODS:
            walls = station_shear("I-beam", method, station, 11, 5)
            for w in (0, 1, 3, 4):
                # A parabola from the tip to the junction.
                tau = np.abs(walls[w].tau)
                from_tip = tau if w in (0, 3) else tau[::-1]
                np.testing.assert_allclose(from_tip, peak * np.array([0, 7 / 16, 3 / 4, 15 / 16, 1]), rtol=0,
                                           atol=1e-12 * peak)
            assert np.max(np.abs(walls[2].tau)) <= 1e-12 * peak


def test_box_at_the_clamp_follows_the_closed_form():
    """The b x h box of walls t: omega is +-a = b h (b - h) / (4 (b + h)) at the
    corners, the circulating flow -t a (b - h) / 6 closes the cell, and the flow along
    a wall of length L is -T_w (c + t a (s - s^2 / L) (+1 along b, -1 along h)) / I_omega
    with I_omega = t b^2 h^2 (b - h)^2 / (24 (b + h)) (once 8.33 and 16.67 MPa, flat)."""
    b, h, t = 200.0, 100.0, 10.0
    a = b * h * (b - h) / (4 * (b + h))
    i_omega = t * b**2 * h**2 * (b - h) ** 2 / (24 * (b + h))
    c = -t * a * (b - h) / 6
    t3, theta_prime = member_at("box", 0, 7)
    walls = station_shear("box", "secondary_shear", 0, 7, 5)
    for wall, length, sign in zip(walls, (b, h, b, h), (1, -1, 1, -1)):
        s = wall.s
        expected = -t3 * (c + sign * t * a * (s - s * s / length)) / i_omega / t
        np.testing.assert_allclose(wall.tau, expected, rtol=0, atol=1e-12 * np.max(np.abs(expected)))
    # Corners 2.61, mid-flange -5.22, mid-web 6.53; with the Bredt flow of the rest,
    # 13.72, 5.89 and 17.64.
    assert [round(float(w.tau[2]), 3) for w in walls] == [-5.222, 6.528, -5.222, 6.528]
    total = station_shear("box", "total_torsion_shear", 0, 7, 5)
    assert [round(float(w.tau[0]), 3) for w in total] == [13.722] * 4
    assert [round(float(w.tau[2]), 3) for w in total] == [5.889, 17.639, 5.889, 17.639]


@pytest.mark.parametrize("name, length, bredt", [("I-beam", 20_000.0, False), ("channel", 20_000.0, False),
                                                 ("box", LENGTH, True), ("two-cell box", LENGTH, True)])
def test_far_from_the_restraint(name, length, bredt):
    """At the free end of a long member the warping torque is gone: an open section's
    mid-fibre flows vanish, a closed one's are the Bredt flows of the torque, those of
    shear_stress; for one cell, T (k1 / k) / (2 A t)."""
    shape, torque = SHAPES[name]
    at_clamp = station_shear(name, "total_torsion_shear", 0, 11, 5, length=length)
    far = station_shear(name, "total_torsion_shear", 10, 11, 5, length=length)
    clamp_peak = max(np.max(np.abs(w.tau)) for w in at_clamp)
    if not bredt:
        assert max(np.max(np.abs(w.tau)) for w in far) <= 1e-9 * clamp_peak
        return
    cells = section(shape).shear_stress(mzz=torque, n_samples=5)
    far_peak = max(np.max(np.abs(w.tau)) for w in cells)
    for got, expected in zip(far, cells):
        np.testing.assert_allclose(got.tau, expected.tau, rtol=0, atol=1e-9 * far_peak)
    if name == "box":
        r = section(shape).analyze()
        assert far[0].tau[0] == pytest.approx(torque * (r.k1 / r.k) / (2 * 200.0 * 100.0 * 10.0), rel=1e-9)


@pytest.mark.parametrize("name, moduli", [("box", [(420000.0, 0.3), None, None, None]),
                                          ("cantilever box", [None, (105000.0, 0.3), (420000.0, 0.25), None,
                                                              (630000.0, 0.2), None]),
                                          ("I-beam", [None, None, (70000.0, 0.3), None, (420000.0, 0.3)])])
def test_wall_moduli_weight_the_sectorial_moment(name, moduli):
    """A stiffer wall carries more of the warping stress, so more flow leaves it: the
    first moment weighted by E_w / E about the weighted mean, over the weighted I_omega*
    of the member. The cells' compatibility and the Saint-Venant flows of the rest of the
    torque follow each wall's own G_w: the flows (T - t3) phi* / t of the G-weighted
    circuit (once the geometric flows of shear_stress)."""
    shape, torque = SHAPES[name]
    materials = [None if m is None else k.Material("own", m[0], m[1], 355.0, 0.0) for m in moduli]
    ratios = [1.0 if m is None else m[0] / 210000.0 for m in moduli]
    shear_ratios = [1.0 if m is None else m[0] / (2.0 * (1.0 + m[1])) / G for m in moduli]
    _, phi = midline_torsion(shape, shear_ratios)
    pole = shear_centre(shape)
    for station in (0, 2):
        t3, theta_prime = member_at(name, station, 11, materials)
        expected = midline_warping_flows(shape, t3, ratios, shear_ratios)
        secondary = station_shear(name, "secondary_shear", station, 11, 9, materials)
        scale = max(np.max(np.abs(q(w.s))) for q, w in zip(expected, secondary))
        for q, wall, (_, _, t, _) in zip(expected, secondary, shape.walls):
            np.testing.assert_allclose(wall.tau * t, q(wall.s), rtol=0, atol=1e-10 * scale)
        assert resultants(shape, secondary, pole)[2] == pytest.approx(t3, rel=1e-10)
        total = station_shear(name, "total_torsion_shear", station, 11, 9, materials)
        for got, warping, flow, (_, _, t, _) in zip(total, secondary, phi, shape.walls):
            np.testing.assert_allclose(got.tau, warping.tau + (torque - t3) * flow / t, rtol=0,
                                       atol=1e-12 * torque / 1e4)


@pytest.mark.parametrize("taper", [1e-15, 1e-12, 1e-9, 1e-6, 1e-3, 0.1, 0.124, 0.126, 0.5, 2.0, -0.3])
def test_tapered_walls_follow_the_high_precision_model(taper):
    """The cantilever box with a tapered bottom wall and a tapered slab: in a cell the
    sectorial coordinate has a logarithmic part, whose first moment is a closed form
    evaluated by its series for small tapers; against the model in 40 digits."""
    nodes, walls = CANTILEVER_BOX
    walls = [(i, j, t_i, t_i * (1.0 + taper)) if w in (0, 4) else (i, j, t_i, t_j)
             for w, (i, j, t_i, t_j) in enumerate(walls)]
    made, reference = k.ThinWallSection(nodes, walls), ThinWallReference(nodes, walls)
    for total, method in ((False, "secondary_shear"), (True, "total_torsion_shear")):
        for station in (0, 2):
            got = getattr(made, method)(STEEL, LENGTH, 5e6, station, n_member=11, n_wall=7)
            exact = reference.torsion_shear(STEEL, LENGTH, 5e6, station, n_member=11, n_wall=7, total=total)
            peak = max(np.max(np.abs(w)) for w in exact)
            for wall, expected in zip(got, exact):
                np.testing.assert_allclose(wall.tau, expected, rtol=0, atol=1e-11 * peak)


def own_modulus(e):
    return None if e is None else k.Material("own", e, 0.3, 355.0, 0.0)


# The channel of web 300 x 10 and flanges 100 x 15 whose flanges have twice the reference
# modulus: the modulus-weighted shear centre lies e* = 2 t_f b^2 h^2 / (4 I_x*) = 300 / 7
# from the web (the geometric one 62.5), I_omega* = 1.607e11.
STIFF_FLANGES = Shape([(100.0, 150.0), (0.0, 150.0), (0.0, -150.0), (100.0, -150.0)],
                      [(0, 1, 15.0, 15.0), (1, 2, 10.0, 10.0), (2, 3, 15.0, 15.0)])


def test_channel_with_stiff_flanges_at_the_clamp():
    """A 4 m cantilever under 2 kN m, at the clamp where T_w = T: omega* about e* is
    +-6428.6 at the web's ends and 0 at e* along the flanges, where their stress peaks at
    128 / 21 MPa; 4 MPa at the web's ends, -2 at its middle (once 6.81 and 1.70, the peak
    7.09 at 50 mm, and -10.2 kN along the web under a pure torque)."""
    materials = [own_modulus(420000.0), None, own_modulus(420000.0)]
    walls = section(STIFF_FLANGES, materials).secondary_shear(STEEL, 4000.0, 2e6, 0, n_wall=701)
    flange, web = walls[0], walls[1]
    assert web.tau[0] == pytest.approx(4.0, rel=1e-12) and web.tau[-1] == pytest.approx(4.0, rel=1e-12)
    assert web.tau[350] == pytest.approx(-2.0, rel=1e-12)
    # The flange runs from its tip: 100 - 300 / 7 from it is station 400 of 700.
    assert np.argmax(np.abs(flange.tau)) == 400
    assert flange.tau[400] == pytest.approx(128.0 / 21.0, rel=1e-12)
    assert flange.tau[-1] * 15.0 == pytest.approx(web.tau[0] * 10.0, rel=1e-12)
    fx, fy, carried = resultants(STIFF_FLANGES, walls, (0.0, 0.0))
    assert math.hypot(fx, fy) <= 1e-12 * 2e6 / 100.0
    assert carried == pytest.approx(2e6, rel=1e-12)


# Open and closed sections whose walls carry two or three moduli (None: the reference's).
MIXED = {
    "stiff flanges": (STIFF_FLANGES, 2e6, [420000.0, None, 420000.0]),
    "channel, one flange stiff": (channel_shape(), 1e6, [420000.0, None, None]),
    "I-beam": (I_BEAM, 1e6, [None, None, 70000.0, None, 420000.0]),
    "box": (box_shape(), 5e6, [420000.0, None, 70000.0, None]),
    "cantilever box": (CANTILEVER_BOX, 5e6, [None, 105000.0, 420000.0, None, 420000.0, None]),
    "two-cell box": (TWO_CELL_BOX, 5e6, [None, 70000.0, None, 420000.0, None, None, 70000.0]),
}


@pytest.mark.parametrize("name", MIXED)
def test_mixed_moduli_flows_balance_carry_no_force_and_the_warping_torque(name):
    """At every station of the member: the warping flows balance at every node and vanish
    at free edges, carry no net force and carry T_w; the total adds the cells' share of
    the Saint-Venant torque G K* theta', all of it but the open walls' G theta' J*, J* the
    sum of their L t^3 / 3 each at its own G_w / G, and still no force. The flows about
    the geometric shear centre once carried a net force (-10.2 kN on the channel with
    stiff flanges)."""
    shape, torque, moduli = MIXED[name]
    materials = [own_modulus(e) for e in moduli]
    made = section(shape, materials)
    open_walls = sum((1.0 if e is None else e / 210000.0) * math.dist(shape.nodes[i], shape.nodes[j]) * t**3 / 3.0
                     for (i, j, t, _), e in zip(shape.walls, moduli))
    field = made.warping(STEEL, LENGTH, torque, n_samples=11)
    degree = np.bincount([n for i, j, _, _ in shape.walls for n in (i, j)], minlength=len(shape.nodes))
    for station in range(11):
        t3, theta_prime = field.t3[station], field.theta_prime[station]
        saint_venant_in_cells = torque - t3 - G * open_walls * theta_prime
        for method, expected in (("secondary_shear", t3), ("total_torsion_shear", t3 + saint_venant_in_cells)):
            walls = getattr(made, method)(STEEL, LENGTH, torque, station, n_member=11, n_wall=9)
            flows = end_flows(shape, walls)
            scale = max(max(abs(a), abs(b)) for a, b in flows)
            balance = np.zeros(len(shape.nodes))
            for (i, j, _, _), (leaving, arriving) in zip(shape.walls, flows):
                balance[i] += leaving
                balance[j] -= arriving
                assert degree[i] > 1 or abs(leaving) <= 1e-9 * scale
                assert degree[j] > 1 or abs(arriving) <= 1e-9 * scale
            assert np.max(np.abs(balance)) <= 1e-9 * scale
            fx, fy, carried = resultants(shape, walls, (0.0, 0.0))
            assert math.hypot(fx, fy) <= 1e-9 * abs(expected) / 100.0
            assert carried == pytest.approx(expected, rel=1e-9)
