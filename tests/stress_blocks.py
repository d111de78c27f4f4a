"""Hand figures of rectangular concrete sections at the ultimate limit state, written out from
the EN 1992 material laws so that a changed constant of the engine shows in the tests that use
them: the parabola-rectangle block of concrete up to C50/60 and the capacity of a rectangle
whose steel yields while its top fibre crushes.

Units: mm, N, MPa; strains are magnitudes."""

EPS_C2, EPS_CU2 = 0.002, 0.0035  # the parabola's peak strain and the crushing strain (f_ck <= 50)
ALPHA_CC, GAMMA_C = 1.0, 1.5
GAMMA_S, E_S = 1.15, 200000.0
GAMMA_P, E_P_STRAND, EPS_UD_P = 1.15, 195000.0, 0.02


def f_cd(f_ck):
    return ALPHA_CC * f_ck / GAMMA_C


def block(eps_top):
    """(fill, depth) of the compression block whose most compressed fibre sits at `eps_top`:
    its mean stress over f_cd, and the depth of its resultant below that fibre over the
    neutral-axis depth x.

    sigma / f_cd = 1 - (1 - e / eps_c2)^2 up to eps_c2 and 1 beyond. Integrated over the strain
    e from 0 to eps_top (the depth below the neutral axis being e / eps_top of x): below the peak,
    with u = eps_top / eps_c2, fill = u - u^2 / 3 and the resultant (2/3 - u/4) / (1 - u/3) of x
    above the axis; beyond it, fill = 1 - eps_c2 / (3 eps_top) and the resultant
    (eps_top^2 / 2 - eps_c2^2 / 12) / (eps_top^2 fill) of x above the axis."""
    if eps_top <= EPS_C2:
        u = eps_top / EPS_C2
        return u - u * u / 3.0, (4.0 - u) / (12.0 - 4.0 * u)
    fill = 1.0 - EPS_C2 / (3.0 * eps_top)
    return fill, 1.0 - (eps_top**2 / 2.0 - EPS_C2**2 / 12.0) / (eps_top**2 * fill)


def yielded_steel_capacity(width, d, force, f_ck):
    """(M_Rd, x, eps_s) of a rectangle of `width` whose tension steel at depth `d` carries
    `force` at yield while the top fibre crushes (eps_cu2), under no axial force:
    x = force / (fill b f_cd), M_Rd = force (d - depth x), and the steel strain
    eps_s = eps_cu2 (d - x) / x, for the caller to check that the steel has yielded."""
    fill, depth = block(EPS_CU2)
    x = force / (fill * width * f_cd(f_ck))
    return force * (d - depth * x), x, EPS_CU2 * (d - x) / x
