"""The thin-wall model evaluated formula by formula in 40 significant digits (mpmath):
the reference that the engine's figures on near-constant tapers are measured against.

It follows the model literally: the closed-form wall integrals (L ln(t_j / t_i) /
(t_j - t_i) and the like, exact in this precision for any taper), the dense forms of
the solves (one system over the nodes for the uniform torsion, one saddle-point system
over walls and nodes per first-moment case), the five-point rule where the model has
no closed form, and the member's closed-form solution. Walls of exactly equal end
thicknesses take the constant-thickness forms. Nothing is scaled or centred: the
precision makes it unnecessary. Every figure comes back as a float or a list of
floats.

Walls may carry moduli of their own. The member then warps about the modulus-weighted
shear centre, found here as the shear centre of the bending flows whose first moments
are weighted by the walls' modular ratios (the cells' compatibility geometric, the
walls sharing one shear modulus); the sectorial coordinate is built about that pole
afresh, and the member's I_omega* and Ic are its weighted integrals there."""

import mpmath as mp

DIGITS = 40


def _gauss_rule():
    """The five-point Gauss-Legendre rule on [0, 1]: (station, weight) pairs."""
    r = mp.sqrt(mp.mpf(10) / 7)
    outer, inner = mp.sqrt(5 + 2 * r) / 3, mp.sqrt(5 - 2 * r) / 3
    w_outer, w_inner = (322 - 13 * mp.sqrt(70)) / 900, (322 + 13 * mp.sqrt(70)) / 900
    points = [(-outer, w_outer), (-inner, w_inner), (mp.mpf(0), mp.mpf(128) / 225), (inner, w_inner),
              (outer, w_outer)]
    return [((1 + x) / 2, w / 2) for x, w in points]


class _Wall:
    def __init__(self, nodes, wall):
        self.i, self.j = wall[0], wall[1]
        self.t_i, self.t_j = mp.mpf(wall[2]), mp.mpf(wall[3])
        self.dt = self.t_j - self.t_i
        (self.x_i, self.y_i), (self.x_j, self.y_j) = nodes[self.i], nodes[self.j]
        self.dx, self.dy = self.x_j - self.x_i, self.y_j - self.y_i
        self.length = mp.sqrt(self.dx**2 + self.dy**2)
        self.area = self.length * (self.t_i + self.t_j) / 2

    def thickness(self, s):
        return self.t_i + self.dt * s / self.length

    def ds_over_t_to(self, s):
        """F(s), the integral of ds / t from the start to s."""
        if self.dt == 0:
            return s / self.t_i
        return (self.length / self.dt) * mp.log((s * self.dt / self.length + self.t_i) / self.t_i)

    def open_torsion_term(self):
        if self.dt == 0:
            return self.length * self.t_i**3 / 3
        return self.length * (self.t_j**4 - self.t_i**4) / (12 * self.dt)

    def integrate(self, rule, integrand):
        """The five-point rule on [0, L] of integrand(s)."""
        return sum(w * self.length * integrand(x * self.length) for x, w in rule)


def _solve(matrix, rhs):
    return list(mp.lu_solve(mp.matrix(matrix), mp.matrix(rhs)))


def _cross(a, b):
    return a[0] * b[1] - b[0] * a[1]


def _linear_moment(w, c0, dc, s):
    """The integral of f t from the wall's start to s, f rising linearly from c0 by dc
    over the wall."""
    return c0 * w.t_i * s + (c0 * w.dt + dc * w.t_i) * s**2 / (2 * w.length) + dc * w.dt * s**3 / (3 * w.length**2)


def _closed_part(w, s):
    """The integral of F t from the wall's start to s, F = the integral of ds / t."""
    x = w.dt * s / (w.t_i * w.length)
    if x == 0:
        return s**2 / 2
    # log1p: 1 + x would round x away, and the two terms cancel to x^2 / 2.
    return (s / x) ** 2 * ((1 + x) ** 2 * mp.log1p(x) / 2 - x * (2 + x) / 4)


class ThinWallReference:
    """The analysis of one wall graph, (nodes, walls) as given to `ThinWallSection`."""

    def __init__(self, nodes, walls, wall_moduli=None):
        """`wall_moduli`: per wall, its elastic modulus or None for the member's
        reference material, as the `wall_materials` of a `ThinWallSection`."""
        with mp.workdps(DIGITS):
            self.rule = _gauss_rule()
            self.nodes = [(mp.mpf(x), mp.mpf(y)) for x, y in nodes]
            self.walls = [_Wall(self.nodes, wall) for wall in walls]
            self.wall_moduli = wall_moduli or [None] * len(walls)
            self._properties()
            self._torsion()
            self._shear_flows()
            self._sectorial()

    def _moments(self, ratios):
        """Area, centroid and centroidal (ixx, iyy, ixy) of the strip, each wall's
        share weighted by its ratio."""
        area = qx = qy = sxx = syy = sxy = mp.mpf(0)
        for w, r in zip(self.walls, ratios):
            x, y, dx, dy, ti, dt, length = w.x_i, w.y_i, w.dx, w.dy, w.t_i, w.dt, r * w.length
            area += r * w.area
            qx += length * (ti * x + (x * dt + ti * dx) / 2 + dx * dt / 3)
            qy += length * (ti * y + (y * dt + ti * dy) / 2 + dy * dt / 3)
            syy += length * (ti * x * x + (2 * ti * x * dx + x * x * dt) / 2 + (ti * dx * dx + 2 * x * dx * dt) / 3
                             + dx * dx * dt / 4)
            sxx += length * (ti * y * y + (2 * ti * y * dy + y * y * dt) / 2 + (ti * dy * dy + 2 * y * dy * dt) / 3
                             + dy * dy * dt / 4)
            c = x * dy + y * dx
            sxy += length * (ti * x * y + (ti * c + dt * x * y) / 2 + (ti * dx * dy + dt * c) / 3 + dt * dx * dy / 4)
        cx, cy = qx / area, qy / area
        return area, cx, cy, sxx - area * cy**2, syy - area * cx**2, sxy - area * cx * cy

    def _properties(self):
        self.area, self.cx, self.cy, self.ixx, self.iyy, self.ixy = self._moments([1] * len(self.walls))
        self.det = self.iyy * self.ixx - self.ixy**2

    def _torsion(self):
        n, m = len(self.nodes), len(self.walls)
        total = sum(w.area for w in self.walls)
        hx = sum(w.area * (w.x_i + w.x_j) / 2 for w in self.walls) / total
        hy = sum(w.area * (w.y_i + w.y_j) / 2 for w in self.walls) / total
        self.b_k = [_cross((w.x_i - hx, w.y_i - hy), (w.x_j - hx, w.y_j - hy)) for w in self.walls]
        self.ds_over_t = [w.ds_over_t_to(w.length) for w in self.walls]
        self.k0 = sum(w.open_torsion_term() for w in self.walls)
        columns = m + 1
        constraints = [[mp.mpf(0)] * columns for _ in range(n)]
        for v, w in enumerate(self.walls):
            if w.i > 0:
                constraints[w.i - 1][v] = mp.mpf(1)
            if w.j > 0:
                constraints[w.j - 1][v] = mp.mpf(-1)
            constraints[n - 1][v] = self.b_k[v]
        constraints[n - 1][m] = -self.k0
        weight = [1 / f for f in self.ds_over_t] + [1 / self.k0]
        system = [[sum(constraints[a][c] * weight[c] * constraints[b][c] for c in range(columns)) for b in range(n)]
                  for a in range(n)]
        y = _solve(system, [mp.mpf(0)] * (n - 1) + [mp.mpf(-1)])
        x = [-weight[c] * sum(constraints[a][c] * y[a] for a in range(n)) for c in range(columns)]
        self.k = -1 / x[m]
        self.k1 = self.k - self.k0
        self.phi = x[:m]

    # First moment of the strip from the wall's start to s, about the centroidal x axis
    # (y case) or y axis (x case); about the axes through `centre` where given.
    def _open_moment(self, w, y_case, s, centre=None):
        cx, cy = centre or (self.cx, self.cy)
        c0 = (w.y_i - cy) if y_case else (w.x_i - cx)
        dc = w.dy if y_case else w.dx
        return _linear_moment(w, c0, dc, s)

    def _corrections(self, moment):
        """The constant flow per wall that, added to the open first moment moment(v, s),
        is least in complementary energy under the nodal equations."""
        n, m = len(self.nodes), len(self.walls)
        order = m + n - 1
        system = [[mp.mpf(0)] * order for _ in range(order)]
        rhs = [mp.mpf(0)] * order
        for v, w in enumerate(self.walls):
            system[v][v] = self.ds_over_t[v]
            for node, sign in ((w.i, 1), (w.j, -1)):
                if node > 0:
                    system[v][m + node - 1] = mp.mpf(sign)
                    system[m + node - 1][v] = mp.mpf(sign)
            rhs[v] = -w.integrate(self.rule, lambda s: moment(v, s) / w.thickness(s))
            if w.j > 0:
                rhs[m + w.j - 1] += moment(v, w.length)
        return _solve(system, rhs)[:m]

    def unit_flows(self, v, s):
        """(q_vx, q_vy), the flows of unit shear forces along x and y, at s on wall v."""
        w = self.walls[v]
        q_y = self.corr_y[v] + self._open_moment(w, True, s)
        q_x = self.corr_x[v] + self._open_moment(w, False, s)
        return (self.ixy * q_y - self.ixx * q_x) / self.det, (self.ixy * q_x - self.iyy * q_y) / self.det

    def _shear_flows(self):
        self.corr_y = self._corrections(lambda v, s: self._open_moment(self.walls[v], True, s))
        self.corr_x = self._corrections(lambda v, s: self._open_moment(self.walls[v], False, s))
        s_xx = s_yy = s_xy = m_x = m_y = mp.mpf(0)
        for v, w in enumerate(self.walls):
            arm = _cross((w.x_i - self.cx, w.y_i - self.cy), (w.x_j - self.cx, w.y_j - self.cy)) / w.length
            for x, weight in self.rule:
                s, weight = x * w.length, weight * w.length
                q_vx, q_vy = self.unit_flows(v, s)
                t = w.thickness(s)
                s_xx += weight * q_vx**2 / t
                s_yy += weight * q_vy**2 / t
                s_xy += weight * q_vx * q_vy / t
                m_x += arm * weight * q_vx
                m_y += arm * weight * q_vy
        self.a_sx, self.a_sy, self.a_sxy = 1 / s_xx, 1 / s_yy, 1 / s_xy
        self.x_s, self.y_s = m_y, -m_x

    def _sectorial(self):
        px, py = self.cx + self.x_s, self.cy + self.y_s
        self.swept = [_cross((w.x_i - px, w.y_i - py), (w.x_j - px, w.y_j - py)) for w in self.walls]
        nodal = self._walk([self.swept[v] - self.ds_over_t[v] * self.k * self.phi[v] for v in range(len(self.walls))])

        def omega(v, s):
            w = self.walls[v]
            return nodal[w.i] + self.swept[v] / w.length * s - self.k * self.phi[v] * w.ds_over_t_to(s)

        def integral(v, f):
            w = self.walls[v]
            return w.integrate(self.rule, lambda s: f(omega(v, s)) * w.thickness(s))

        walls = range(len(self.walls))
        mean = sum(integral(v, lambda o: o) for v in walls) / self.area
        self.i_omega_k = [integral(v, lambda o: (o - mean) ** 2) for v in walls]
        self.s_omega = sum(integral(v, lambda o: o - mean) for v in walls)
        self.ic = sum(w.area * (self.swept[v] / w.length) ** 2 for v, w in enumerate(self.walls))
        self.i_omega = sum(self.i_omega_k)
        self.omega = [value - mean for value in nodal]

    def _walk(self, increments):
        """Nodal values from 0 at node 0, breadth-first, each wall adding its increment
        from its start to its end."""
        nodal = [None] * len(self.nodes)
        nodal[0] = mp.mpf(0)
        queue = [0]
        for g in queue:
            for v, w in enumerate(self.walls):
                if g not in (w.i, w.j):
                    continue
                other, value = (w.j, nodal[g] + increments[v]) if w.i == g else (w.i, nodal[g] - increments[v])
                if nodal[other] is None:
                    nodal[other] = value
                    queue.append(other)
        return nodal

    def _weighted_pole(self, ratios):
        """The shear centre of the bending flows of first moments weighted by the walls'
        modular ratios: (x, y) in node coordinates."""
        _, cx, cy, ixx, iyy, ixy = self._moments(ratios)
        det = iyy * ixx - ixy**2
        centre = (cx, cy)
        moment = lambda v, y_case, s: ratios[v] * self._open_moment(self.walls[v], y_case, s, centre)  # noqa: E731
        corr_y = self._corrections(lambda v, s: moment(v, True, s))
        corr_x = self._corrections(lambda v, s: moment(v, False, s))
        m_x = m_y = mp.mpf(0)
        for v, w in enumerate(self.walls):
            arm = _cross((w.x_i - cx, w.y_i - cy), (w.x_j - cx, w.y_j - cy)) / w.length
            for x, weight in self.rule:
                s, weight = x * w.length, weight * w.length
                q_y, q_x = corr_y[v] + moment(v, True, s), corr_x[v] + moment(v, False, s)
                m_x += arm * weight * (ixy * q_y - ixx * q_x) / det
                m_y += arm * weight * (ixy * q_x - iyy * q_y) / det
        return cx + m_y, cy - m_x

    def member_sectorial(self, e):
        """The sectorial coordinate of a member of reference modulus e, about the
        modulus-weighted shear centre, and what the member and its warping flows read:
        `pole`, `i_omega` (I_omega*), `ic`, and `unit_flow(v, s)`, the flow of a unit
        warping torque, -(c + Q) / I_omega with Q the weighted first moment of omega t
        from the wall's start (its mean moved out again in closed form) and c the
        constant flow of each wall from the cells' compatibility."""
        with mp.workdps(DIGITS):
            ratios = [mp.mpf(1) if modulus is None else mp.mpf(modulus) / mp.mpf(e) for modulus in self.wall_moduli]
            px, py = self._weighted_pole(ratios)
            swept = [_cross((w.x_i - px, w.y_i - py), (w.x_j - px, w.y_j - py)) for w in self.walls]
            nodal = self._walk([swept[v] - self.ds_over_t[v] * self.k * self.phi[v] for v in range(len(self.walls))])

            def integral(v, f):
                w = self.walls[v]
                return w.integrate(self.rule, lambda s: f(
                    nodal[w.i] + swept[v] / w.length * s - self.k * self.phi[v] * w.ds_over_t_to(s)) * w.thickness(s))

            walls = range(len(self.walls))
            area = sum(r * w.area for r, w in zip(ratios, self.walls))
            mean = sum(ratios[v] * integral(v, lambda o: o) for v in walls) / area
            i_omega = sum(ratios[v] * integral(v, lambda o: (o - mean) ** 2) for v in walls)
            ic = sum(w.area * (swept[v] / w.length) ** 2 for v, w in enumerate(self.walls))

            def moment(v, s, shift):
                w = self.walls[v]
                linear = _linear_moment(w, nodal[w.i] - mean - shift, swept[v], s)
                return ratios[v] * (linear - self.k * self.phi[v] * _closed_part(w, s))

            shift = sum(moment(v, w.length, 0) for v, w in enumerate(self.walls)) / area
            shifted = i_omega - shift**2 * area
            corrections = self._corrections(lambda v, s: moment(v, s, shift))
            return {"pole": (px, py), "i_omega": i_omega, "ic": ic,
                    "unit_flow": lambda v, s: -(corrections[v] + moment(v, s, shift)) / shifted}

    def results(self):
        """The `ThinWallResults` fields."""
        return {
            "shear_centre": [float(self.x_s), float(self.y_s)], "k0": float(self.k0), "k1": float(self.k1),
            "k": float(self.k), "a_red": [float(self.a_sx), float(self.a_sy)], "a_sxy": float(self.a_sxy),
            "i_omega": float(self.i_omega), "i_omega_k": [float(v) for v in self.i_omega_k],
            "s_omega": float(self.s_omega), "ic": float(self.ic), "phi": [float(v) for v in self.phi],
            "b_k": [float(v) for v in self.b_k], "omega": [float(v) for v in self.omega],
        }

    def shear_stress(self, vx, vy, mzz, n_samples):
        """Per wall, tau at max(n_samples, 2) stations under the torsor in the node axes."""
        with mp.workdps(DIGITS):
            vx, vy, mzz = mp.mpf(vx), mp.mpf(vy), mp.mpf(mzz)
            n = max(n_samples, 2)
            walls = []
            for v, w in enumerate(self.walls):
                taus = []
                for station in range(n):
                    s = station * w.length / (n - 1)
                    q_vx, q_vy = self.unit_flows(v, s)
                    taus.append(float((self.phi[v] * mzz + q_vx * vx + q_vy * vy) / w.thickness(s)))
                walls.append(taus)
            return walls

    def _member(self, material, length, torque, m_z, left, right):
        """The member's closed form: a function of x giving (theta, theta', B, t3, chi'),
        its constants and its sectorial coordinate."""
        e, nu = mp.mpf(material.elastic_modulus), mp.mpf(material.poissons_ratio)
        sectorial = self.member_sectorial(e)
        length, torque, m_z = mp.mpf(length), mp.mpf(torque), mp.mpf(m_z)
        g = e / ((nu + 1) * 2)
        gk = g * self.k
        ei = e * sectorial["i_omega"]
        ic = sectorial["ic"]
        k = 1 - self.k / ic if self.k1 > mp.mpf("1e-6") * self.k and ic > 0 else mp.mpf(1)
        a = mp.sqrt(gk * k / ei)
        rows, rhs = [], []
        for condition, x in ((left, mp.mpf(0)), (right, length)):
            e1, e2 = mp.exp(-a * x), mp.exp(-a * (length - x))
            twist = ([1, x, k * e1, k * e2], m_z * x**2 / (2 * gk))
            bimoment = ([0, 0, a**2 * e1, a**2 * e2], m_z / gk)
            equations = {
                "clamped": [twist, ([0, 1, -a * e1, a * e2], m_z * x / gk)],
                "free": [bimoment, ([0, gk, 0, 0], torque + m_z * x)],
                "forked": [twist, bimoment],
            }[condition]
            for row, value in equations:
                rows.append([mp.mpf(c) for c in row])
                rhs.append(value)
        c0, c1, f, gc = _solve(rows, rhs)

        def state(x):
            e1, e2 = mp.exp(-a * x), mp.exp(-a * (length - x))
            return {
                "theta": c0 + c1 * x - m_z * x**2 / (2 * gk) + k * (f * e1 + gc * e2),
                "theta_prime": c1 - m_z * x / gk + k * a * (gc * e2 - f * e1),
                "bimoment": ei * (a**2 * (f * e1 + gc * e2) - m_z / gk),
                "t3": ei * a**3 * (f * e1 - gc * e2),
                "chi_prime": c1 - m_z * x / gk + a * (gc * e2 - f * e1),
            }

        return {"a": a, "k": k, "i_omega_eff": sectorial["i_omega"], "g": g, "sectorial": sectorial}, state

    def warping(self, material, length, torque, left="clamped", right="free", n_samples=21, m_z=0.0):
        """The `WarpingField` fields."""
        with mp.workdps(DIGITS):
            constants, state = self._member(material, length, torque, m_z, left, right)
            n = max(n_samples, 2)
            xs = [i * mp.mpf(length) / (n - 1) for i in range(n)]
            states = [state(x) for x in xs]
            field = {name: float(constants[name]) for name in ("a", "k", "i_omega_eff")}
            field["x"] = [float(x) for x in xs]
            for name in ("theta", "theta_prime", "bimoment", "t3", "chi_prime"):
                field[name] = [float(s[name]) for s in states]
            return field

    def torsion_shear(self, material, length, torque, station, left="clamped", right="free", n_member=21,
                      n_wall=20, total=False):
        """Per wall, the warping shear (with `total`, plus the Saint-Venant flow of
        G K theta' in the cells) at one member station, as `secondary_shear` and
        `total_torsion_shear` give it."""
        with mp.workdps(DIGITS):
            constants, state = self._member(material, length, torque, 0, left, right)
            at = state(station * mp.mpf(length) / (max(n_member, 2) - 1))
            saint_venant = constants["g"] * self.k * at["theta_prime"] if total else 0
            n = max(n_wall, 2)
            walls = []
            for v, w in enumerate(self.walls):
                taus = []
                for index in range(n):
                    s = index * w.length / (n - 1)
                    unit = constants["sectorial"]["unit_flow"](v, s)
                    taus.append(float((at["t3"] * unit + saint_venant * self.phi[v]) / w.thickness(s)))
                walls.append(taus)
            return walls
