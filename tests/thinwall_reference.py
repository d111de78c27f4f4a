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

Walls may carry materials of their own. Each wall then twists at its own shear modulus
G_w = E_w / (2 (1 + nu_w)): the member's torsion constant K* (relative to the reference
G) counts each open wall's t^3 / 3 times G_w / G and solves the cells' flows with the
compliance ds / (G_w t). The member warps about the modulus-weighted shear centre,
found here as the shear centre of the bending flows whose first moments are weighted by
the walls' modular ratios E_w / E and whose cells' compatibility weighs ds / (G_w t);
the sectorial coordinate is built about that pole afresh, with the cells' correction
K* phi / (G_w / G), and the member's I_omega* (E-weighted) and Ic (G-weighted) are its
integrals there. The member itself is solved in its physical unknowns: the bimoment
B = A exp(-a x) + C exp(-a (L - x)) - k m_z / a^2 of B'' - a^2 B = k m_z, the torque
T(x) = T_0 - m_z x, the warping torque t3 = -B', theta' = (T - t3) / (G K*),
chi' = T / (G K*) - t3 / (k G K*), and the twist theta_0 at x = 0."""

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

    def __init__(self, nodes, walls, wall_materials=None):
        """`wall_materials`: per wall, a `Material` or None for the member's reference
        material, as given to `ThinWallSection`."""
        with mp.workdps(DIGITS):
            self.rule = _gauss_rule()
            self.nodes = [(mp.mpf(x), mp.mpf(y)) for x, y in nodes]
            self.walls = [_Wall(self.nodes, wall) for wall in walls]
            self.wall_materials = [None if m is None else (mp.mpf(m.elastic_modulus), mp.mpf(m.poissons_ratio))
                                   for m in (wall_materials or [None] * len(walls))]
            self._properties()
            self.k, self.k1, self.phi = self._torsion([mp.mpf(1)] * len(self.walls))
            self.k0 = sum(w.open_torsion_term() for w in self.walls)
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

    def _torsion(self, shear_ratios):
        """(K, K1, phi) of walls of shear moduli G_w = ratio G: each open wall's term
        times its ratio, each wall's compliance ds / t over it; relative to G."""
        n, m = len(self.nodes), len(self.walls)
        total = sum(w.area for w in self.walls)
        hx = sum(w.area * (w.x_i + w.x_j) / 2 for w in self.walls) / total
        hy = sum(w.area * (w.y_i + w.y_j) / 2 for w in self.walls) / total
        self.b_k = [_cross((w.x_i - hx, w.y_i - hy), (w.x_j - hx, w.y_j - hy)) for w in self.walls]
        self.ds_over_t = [w.ds_over_t_to(w.length) for w in self.walls]
        j_open = sum(g * w.open_torsion_term() for g, w in zip(shear_ratios, self.walls))
        columns = m + 1
        constraints = [[mp.mpf(0)] * columns for _ in range(n)]
        for v, w in enumerate(self.walls):
            if w.i > 0:
                constraints[w.i - 1][v] = mp.mpf(1)
            if w.j > 0:
                constraints[w.j - 1][v] = mp.mpf(-1)
            constraints[n - 1][v] = self.b_k[v]
        constraints[n - 1][m] = -j_open
        weight = [g / f for g, f in zip(shear_ratios, self.ds_over_t)] + [1 / j_open]
        system = [[sum(constraints[a][c] * weight[c] * constraints[b][c] for c in range(columns)) for b in range(n)]
                  for a in range(n)]
        y = _solve(system, [mp.mpf(0)] * (n - 1) + [mp.mpf(-1)])
        x = [-weight[c] * sum(constraints[a][c] * y[a] for a in range(n)) for c in range(columns)]
        k = -1 / x[m]
        return k, k - j_open, x[:m]

    # First moment of the strip from the wall's start to s, about the centroidal x axis
    # (y case) or y axis (x case); about the axes through `centre` where given.
    def _open_moment(self, w, y_case, s, centre=None):
        cx, cy = centre or (self.cx, self.cy)
        c0 = (w.y_i - cy) if y_case else (w.x_i - cx)
        dc = w.dy if y_case else w.dx
        return _linear_moment(w, c0, dc, s)

    def _corrections(self, moment, shear_ratios=None):
        """The constant flow per wall that, added to the open first moment moment(v, s),
        is least in complementary energy under the nodal equations: the integral of
        q^2 / (G_w t) ds, G_w = ratio G."""
        n, m = len(self.nodes), len(self.walls)
        shear_ratios = shear_ratios or [1] * m
        order = m + n - 1
        system = [[mp.mpf(0)] * order for _ in range(order)]
        rhs = [mp.mpf(0)] * order
        for v, w in enumerate(self.walls):
            system[v][v] = self.ds_over_t[v] / shear_ratios[v]
            for node, sign in ((w.i, 1), (w.j, -1)):
                if node > 0:
                    system[v][m + node - 1] = mp.mpf(sign)
                    system[m + node - 1][v] = mp.mpf(sign)
            rhs[v] = -w.integrate(self.rule, lambda s: moment(v, s) / w.thickness(s)) / shear_ratios[v]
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

    def _weighted_pole(self, ratios, shear_ratios):
        """The shear centre of the bending flows of first moments weighted by the walls'
        modular ratios, the cells' compatibility by their shear ratios: (x, y) in node
        coordinates."""
        _, cx, cy, ixx, iyy, ixy = self._moments(ratios)
        det = iyy * ixx - ixy**2
        centre = (cx, cy)
        moment = lambda v, y_case, s: ratios[v] * self._open_moment(self.walls[v], y_case, s, centre)  # noqa: E731
        corr_y = self._corrections(lambda v, s: moment(v, True, s), shear_ratios)
        corr_x = self._corrections(lambda v, s: moment(v, False, s), shear_ratios)
        m_x = m_y = mp.mpf(0)
        for v, w in enumerate(self.walls):
            arm = _cross((w.x_i - cx, w.y_i - cy), (w.x_j - cx, w.y_j - cy)) / w.length
            for x, weight in self.rule:
                s, weight = x * w.length, weight * w.length
                q_y, q_x = corr_y[v] + moment(v, True, s), corr_x[v] + moment(v, False, s)
                m_x += arm * weight * (ixy * q_y - ixx * q_x) / det
                m_y += arm * weight * (ixy * q_x - iyy * q_y) / det
        return cx + m_y, cy - m_x

    def member_sectorial(self, material):
        """The member of reference `material`: its torsion (`k`, `k1`, `phi`, relative to
        the reference G), its sectorial coordinate about the modulus-weighted shear centre
        and what the member and its warping flows read: `pole`, `i_omega` (I_omega*),
        `ic`, and `unit_flow(v, s)`, the flow of a unit warping torque, -(c + Q) /
        I_omega with Q the weighted first moment of omega t from the wall's start (its
        mean moved out again in closed form) and c the constant flow of each wall from
        the cells' compatibility."""
        with mp.workdps(DIGITS):
            e, nu = mp.mpf(material.elastic_modulus), mp.mpf(material.poissons_ratio)
            g_ref = e / (2 * (1 + nu))
            ratios = [mp.mpf(1) if own is None else own[0] / e for own in self.wall_materials]
            shear = [mp.mpf(1) if own is None else own[0] / (2 * (1 + own[1])) / g_ref for own in self.wall_materials]
            k, k1, phi = self._torsion(shear)
            px, py = self._weighted_pole(ratios, shear)
            swept = [_cross((w.x_i - px, w.y_i - py), (w.x_j - px, w.y_j - py)) for w in self.walls]
            closed = [k * phi[v] / shear[v] for v in range(len(self.walls))]
            nodal = self._walk([swept[v] - self.ds_over_t[v] * closed[v] for v in range(len(self.walls))])

            def integral(v, f):
                w = self.walls[v]
                return w.integrate(self.rule, lambda s: f(
                    nodal[w.i] + swept[v] / w.length * s - closed[v] * w.ds_over_t_to(s)) * w.thickness(s))

            walls = range(len(self.walls))
            area = sum(r * w.area for r, w in zip(ratios, self.walls))
            mean = sum(ratios[v] * integral(v, lambda o: o) for v in walls) / area
            i_omega = sum(ratios[v] * integral(v, lambda o: (o - mean) ** 2) for v in walls)
            ic = sum(shear[v] * w.area * (swept[v] / w.length) ** 2 for v, w in enumerate(self.walls))

            def moment(v, s, shift):
                w = self.walls[v]
                linear = _linear_moment(w, nodal[w.i] - mean - shift, swept[v], s)
                return ratios[v] * (linear - closed[v] * _closed_part(w, s))

            shift = sum(moment(v, w.length, 0) for v, w in enumerate(self.walls)) / area
            shifted = i_omega - shift**2 * area
            corrections = self._corrections(lambda v, s: moment(v, s, shift), shear)
            return {"pole": (px, py), "i_omega": i_omega, "ic": ic, "k": k, "k1": k1, "phi": phi, "g": g_ref,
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
        """The member's closed form: a function of x giving (theta, theta', B, t3, chi',
        t_sv, the Saint-Venant torque G K* theta'), its constants and its sectorial
        coordinate."""
        e = mp.mpf(material.elastic_modulus)
        sectorial = self.member_sectorial(material)
        length, torque, m_z = mp.mpf(length), mp.mpf(torque), mp.mpf(m_z)
        gk = sectorial["g"] * sectorial["k"]
        ei = e * sectorial["i_omega"]
        ic = sectorial["ic"]
        k = 1 - sectorial["k"] / ic if sectorial["k1"] > mp.mpf("1e-6") * sectorial["k"] and ic > 0 else mp.mpf(1)
        a = mp.sqrt(gk * k / ei)

        # Each quantity as its coefficients on the unknowns (A, C, T_0, theta_0) and a
        # constant, at x.
        # B's homogeneous part in exp(-a x) and exp(-a (L - x)): a cosh and sinh pair
        # would agree to every digit along a long member.
        def bimoment(x):
            return [mp.exp(-a * x), mp.exp(-a * (length - x)), 0, 0], -k * m_z / a**2

        def warping_torque(x):
            return [a * mp.exp(-a * x), -a * mp.exp(-a * (length - x)), 0, 0], mp.mpf(0)

        def total_torque(x):
            return [0, 0, 1, 0], -m_z * x

        def twist(x):
            (b_x, _), (b_0, _) = bimoment(x), bimoment(0)
            return [(b_x[0] - b_0[0]) / gk, (b_x[1] - b_0[1]) / gk, x / gk, 1], -m_z * x**2 / (2 * gk)

        def warping_rate(x):  # chi' = T / GK - t3 / (k GK)
            (t, t_c), (w, w_c) = total_torque(x), warping_torque(x)
            return [t[c] / gk - w[c] / (k * gk) for c in range(4)], t_c / gk - w_c / (k * gk)

        rows, rhs = [], []
        for condition, x in ((left, mp.mpf(0)), (right, length)):
            equations = {
                "clamped": [(twist(x), 0), (warping_rate(x), 0)],
                "free": [(bimoment(x), 0), (total_torque(x), torque)],
                "forked": [(twist(x), 0), (bimoment(x), 0)],
            }[condition]
            for (row, constant), value in equations:
                rows.append([mp.mpf(c) for c in row])
                rhs.append(value - constant)
        unknowns = _solve(rows, rhs)

        def value(form):
            row, constant = form
            return sum(c * u for c, u in zip(row, unknowns)) + constant

        def state(x):
            t3, total = value(warping_torque(x)), value(total_torque(x))
            return {"theta": value(twist(x)), "theta_prime": (total - t3) / gk, "bimoment": value(bimoment(x)),
                    "t3": t3, "chi_prime": value(warping_rate(x)), "t_sv": total - t3}

        return {"a": a, "k": k, "i_omega_eff": sectorial["i_omega"], "gk": gk, "sectorial": sectorial}, state

    def warping(self, material, length, torque, left="clamped", right="free", n_samples=21, m_z=0.0):
        """The `WarpingField` fields, and `t_sv`, the Saint-Venant torque G K* theta'."""
        with mp.workdps(DIGITS):
            constants, state = self._member(material, length, torque, m_z, left, right)
            n = max(n_samples, 2)
            xs = [i * mp.mpf(length) / (n - 1) for i in range(n)]
            states = [state(x) for x in xs]
            field = {name: float(constants[name]) for name in ("a", "k", "i_omega_eff")}
            field["x"] = [float(x) for x in xs]
            for name in ("theta", "theta_prime", "bimoment", "t3", "chi_prime", "t_sv"):
                field[name] = [float(s[name]) for s in states]
            return field

    def torsion_shear(self, material, length, torque, station, left="clamped", right="free", n_member=21,
                      n_wall=20, total=False):
        """Per wall, the warping shear (with `total`, plus the Saint-Venant flow of
        G K* theta' in the cells) at one member station, as `secondary_shear` and
        `total_torsion_shear` give it."""
        with mp.workdps(DIGITS):
            constants, state = self._member(material, length, torque, 0, left, right)
            at = state(station * mp.mpf(length) / (max(n_member, 2) - 1))
            saint_venant = constants["gk"] * at["theta_prime"] if total else 0
            phi = constants["sectorial"]["phi"]
            n = max(n_wall, 2)
            walls = []
            for v, w in enumerate(self.walls):
                taus = []
                for index in range(n):
                    s = index * w.length / (n - 1)
                    unit = constants["sectorial"]["unit_flow"](v, s)
                    taus.append(float((at["t3"] * unit + saint_venant * phi[v]) / w.thickness(s)))
                walls.append(taus)
            return walls
