"""An independent reference for the shear of composites made of rectangles: the shear
functions solved on linear triangles of a structured grid whose lines follow every
region edge, the free constant fixed by a Lagrange multiplier (zero mean), the
sparse system solved by LU. korval solves on six-node triangles of its own mesher,
pins a node and factorises by Cholesky: only the physics is shared.

Shear along y (vx along x alike): with the modulus-weighted centroid and second
moments ixx, iyy, ixy, e = ixx iyy - ixy^2, the shear stress in a region of moduli
E, G and ratio nu is

    tau = V G / e (grad phi - nu / 2 h),   h = (iyy q - ixy r, -iyy r - ixy q),

r = x^2 - y^2, q = 2 x y, with div tau balancing the bending stress gradient
V E (iyy y - ixy x) / e, and tau . n free on the boundary and continuous across the
interfaces: the weak form weighs the stiffness by G and the loads by G nu / 2 and E.
"effective" mode gives every region the one ratio nu_eff = ea / (2 ga) - 1, and so
the shear modulus E / (2 (1 + nu_eff)) in proportion to its E, in place of its own.

Units: mm, N, MPa.
"""

import numpy as np
import scipy.sparse
import scipy.sparse.linalg

# A Gauss rule on the triangle (0,0), (1,0), (0,1) through the collapsed square:
# exact far beyond the quartic integrands used here.
_G, _W = np.polynomial.legendre.leggauss(5)
_U = (_G + 1) / 2
_RULE_L1 = np.repeat(_U, 5)
_RULE_L2 = (np.tile(_U, 5)) * (1 - _RULE_L1)
_RULE_W = np.outer(_W / 2, _W / 2).ravel() * (1 - _RULE_L1)


def _grid_lines(values, step):
    lines = []
    ordered = sorted(set(values))
    for a, b in zip(ordered, ordered[1:]):
        n = max(1, int(np.ceil((b - a) / step)))
        lines.extend(np.linspace(a, b, n + 1)[:-1])
    lines.append(ordered[-1])
    return np.array(lines)


def _triangles(rectangles, step):
    """Corner coordinates (n, 3, 2) and the region index of each triangle."""
    xs = _grid_lines([v for r in rectangles for v in (r[0], r[2])], step)
    ys = _grid_lines([v for r in rectangles for v in (r[1], r[3])], step)
    corners, regions = [], []
    for i in range(len(xs) - 1):
        for j in range(len(ys) - 1):
            mx, my = (xs[i] + xs[i + 1]) / 2, (ys[j] + ys[j + 1]) / 2
            inside = [k for k, r in enumerate(rectangles) if r[0] < mx < r[2] and r[1] < my < r[3]]
            if not inside:
                continue
            a, b = (xs[i], ys[j]), (xs[i + 1], ys[j])
            c, d = (xs[i + 1], ys[j + 1]), (xs[i], ys[j + 1])
            corners += [(a, b, c), (a, c, d)]
            regions += [inside[-1]] * 2
    return np.array(corners), np.array(regions)


def shear_reference(rectangles, materials, step, mode="own ratios"):
    """Shear centre (relative to the modulus-weighted centroid), modulus-weighted
    shear areas and warping constant (about the shear centre), korval's definitions: e_a_s = 2 (1 + nu_eff) e^2 / integral of
    G |tau e / (V G)|^2 (2 (1 + nu) times the shear rigidity), with the shear centre
    the point the stresses' moment acts about. `rectangles` are (x0, y0, x1, y1),
    `materials` (E, nu) pairs, one per rectangle; a later rectangle wins where they
    overlap."""
    corners, regions = _triangles(rectangles, step)
    e_mod = np.array([m[0] for m in materials])[regions]
    nu = np.array([m[1] for m in materials])[regions]
    g_mod = e_mod / (2 * (1 + nu))

    # Exact modulus-weighted properties of the grid (it covers the rectangles).
    p0, p1, p2 = corners[:, 0], corners[:, 1], corners[:, 2]
    area = 0.5 * ((p1[:, 0] - p0[:, 0]) * (p2[:, 1] - p0[:, 1]) - (p2[:, 0] - p0[:, 0]) * (p1[:, 1] - p0[:, 1]))
    qx = _RULE_L1[None, :] * p1[:, 0, None] + _RULE_L2[None, :] * p2[:, 0, None] + \
        (1 - _RULE_L1 - _RULE_L2)[None, :] * p0[:, 0, None]
    qy = _RULE_L1[None, :] * p1[:, 1, None] + _RULE_L2[None, :] * p2[:, 1, None] + \
        (1 - _RULE_L1 - _RULE_L2)[None, :] * p0[:, 1, None]
    dA = 2 * area[:, None] * _RULE_W[None, :]
    ea = np.sum(e_mod[:, None] * dA)
    ga = np.sum(g_mod[:, None] * dA)
    cx, cy = np.sum(e_mod[:, None] * dA * qx) / ea, np.sum(e_mod[:, None] * dA * qy) / ea
    x, y = qx - cx, qy - cy
    ixx = np.sum(e_mod[:, None] * dA * y * y)
    iyy = np.sum(e_mod[:, None] * dA * x * x)
    ixy = np.sum(e_mod[:, None] * dA * x * y)
    e = ixx * iyy - ixy * ixy
    nu_eff = ea / (2 * ga) - 1

    # Node numbering and the constant gradients of the linear shape functions.
    keys, inverse = np.unique(np.round(corners.reshape(-1, 2), 9), axis=0, return_inverse=True)
    nodes = inverse.reshape(-1, 3)
    n = len(keys)
    bx = np.stack([p1[:, 1] - p2[:, 1], p2[:, 1] - p0[:, 1], p0[:, 1] - p1[:, 1]], axis=1) / (2 * area[:, None])
    by = np.stack([p2[:, 0] - p1[:, 0], p0[:, 0] - p2[:, 0], p1[:, 0] - p0[:, 0]], axis=1) / (2 * area[:, None])
    shape = np.stack([1 - _RULE_L1 - _RULE_L2, _RULE_L1, _RULE_L2], axis=0)  # (3, points)

    if mode == "effective":
        nu = np.full_like(nu, nu_eff)
        g_mod = e_mod / (2 * (1 + nu_eff))
    stiff_w, poisson_w, body_w = g_mod, g_mod * nu / 2, e_mod
    stiffness = stiff_w[:, None, None] * area[:, None, None] * (
        bx[:, :, None] * bx[:, None, :] + by[:, :, None] * by[:, None, :])
    rows = np.repeat(nodes, 3, axis=1).ravel()
    cols = np.tile(nodes, (1, 3)).ravel()
    mean = np.zeros(n)
    np.add.at(mean, nodes.ravel(), np.repeat(area / 3, 3))
    matrix = scipy.sparse.coo_matrix((stiffness.ravel(), (rows, cols)), shape=(n, n)).tocsr()
    matrix = scipy.sparse.bmat([[matrix, mean[:, None]], [mean[None, :], None]], format="csc")
    factor = scipy.sparse.linalg.splu(matrix)

    # The warping function of torsion, grad . (G (grad w - (y, -x))) = 0, and its
    # modulus-weighted integrals about the centroid.
    load = np.zeros(n)
    np.add.at(load, nodes.ravel(), (g_mod[:, None] * (np.sum(dA * y, axis=1)[:, None] * bx -
                                                     np.sum(dA * x, axis=1)[:, None] * by)).ravel())
    omega = factor.solve(np.append(load, 0.0))[:n]
    w = np.einsum("kp,ek->ep", shape, omega[nodes])
    weighted = e_mod[:, None] * dA
    qw, iw = np.sum(weighted * w), np.sum(weighted * w * w)
    ixw, iyw = np.sum(weighted * x * w), np.sum(weighted * y * w)

    r, q = x * x - y * y, 2 * x * y
    terms = {"vx": ((ixx * r - ixy * q, ixx * q + ixy * r), ixx * x - ixy * y),
             "vy": ((iyy * q - ixy * r, -iyy * r - ixy * q), iyy * y - ixy * x)}
    out = {}
    for action, ((t1, t2), source) in terms.items():
        load = np.zeros(n)
        poisson = poisson_w[:, None] * (bx * np.sum(dA * t1, axis=1)[:, None] + by * np.sum(dA * t2, axis=1)[:, None])
        body = body_w[:, None] * np.einsum("kp,ep->ek", shape, dA * source)
        np.add.at(load, nodes.ravel(), (poisson + body).ravel())
        solution = factor.solve(np.append(load, 0.0))[:n]
        grad_x = np.sum(bx * solution[nodes], axis=1)[:, None] - nu[:, None] / 2 * t1
        grad_y = np.sum(by * solution[nodes], axis=1)[:, None] - nu[:, None] / 2 * t2
        # Stresses per unit shear force; korval's shear areas are 2 (1 + nu_eff) times
        # the shear rigidity, 1 over the strain energy per unit force squared.
        tau_x, tau_y = (g_mod / e)[:, None] * grad_x, (g_mod / e)[:, None] * grad_y
        out[action] = {"force": np.sum(dA * (tau_x if action == "vx" else tau_y)),
                       "moment": np.sum(dA * (x * tau_y - y * tau_x)),
                       "e_a_s": 2 * (1 + nu_eff) / np.sum(dA * (tau_x ** 2 + tau_y ** 2) / g_mod[:, None])}
    x_se, y_se = out["vy"]["moment"], -out["vx"]["moment"]
    # The warping constant about the shear centre, E-weighted.
    egamma = iw - qw * qw / ea - y_se * ixw + x_se * iyw
    return {"x_se": x_se, "y_se": y_se, "e_a_sx": out["vx"]["e_a_s"], "e_a_sy": out["vy"]["e_a_s"],
            "egamma": egamma, "force_x": out["vx"]["force"], "force_y": out["vy"]["force"]}
