"""korval's creep coefficient and shrinkage strain against a peer package.

The peer (structuralcodes, from PyPI) is installed for this cross-check only and used
as a black box through its public EN 1992-1-1 Annex B functions, composed here into
phi(t, t0) and eps_cs(t, ts); korval never depends on it. Grades 20 to 90 MPa, cement
classes S, N and R, humidities 40 to 90 %, notional sizes 100 to 600 mm, loading at 7
and 28 days, ages up to 50 years. Each row gives the largest relative difference.

Measured (structuralcodes 0.7.2, 2592 cases): creep coefficient 4.4e-16, total
shrinkage 5.8e-16, that is agreement to rounding.

Run: .venv/bin/pip install structuralcodes
     .venv/bin/python bench/compare_peer_time_dependent.py
"""

import itertools

import structuralcodes.codes.ec2_2004 as peer
from structuralcodes.codes.ec2_2004 import _concrete_creep_and_shrinkage as annex_b

import korval

GRADES = [20, 30, 40, 50, 60, 90]
CEMENTS = ["S", "N", "R"]
HUMIDITIES = [40.0, 60.0, 90.0]
SIZES = [100.0, 150.0, 250.0, 600.0]
LOADING = [7.0, 28.0]
AGES = [60.0, 365.0, 3650.0, 18250.0]


def peer_phi(f_ck, cement, rh, h0, t0, t):
    fcm = f_ck + 8.0
    phi_rh = peer.phi_RH(h0, fcm, rh, annex_b.alpha_1(fcm), annex_b.alpha_2(fcm))
    t0_adjusted = annex_b.t0_adj(t0, annex_b.alpha_cement(cement))
    phi_0 = peer.phi_0(phi_rh, annex_b.beta_fcm(fcm), annex_b.beta_t0(t0_adjusted))
    beta_h = annex_b.beta_H(h0, fcm, rh, annex_b.alpha_3(fcm))
    return float(peer.phi(phi_0, annex_b.beta_c(t0, t, beta_h)))


def peer_shrinkage(f_ck, cement, rh, h0, ts, t):
    fcm = f_ck + 8.0
    eps_cd_0 = peer.eps_cd_0(annex_b.alpha_ds1(cement), annex_b.alpha_ds2(cement), fcm, annex_b.beta_RH(rh))
    drying = peer.eps_cd(annex_b.beta_ds(t, ts, h0), annex_b.k_h(h0), eps_cd_0)
    autogenous = peer.eps_ca(annex_b.beta_as(t), annex_b.eps_ca_inf(f_ck))
    return float(peer.eps_cs(drying, autogenous))


def relative(a, b):
    return abs(a - b) / max(abs(b), 1e-300)


def main():
    worst_phi, worst_cs = (0.0, None), (0.0, None)
    for f_ck, cement, rh, h0, t0, t in itertools.product(GRADES, CEMENTS, HUMIDITIES, SIZES, LOADING, AGES):
        model = korval.TimeDependent(float(f_ck), rh, h0, cement)
        d_phi = relative(model.creep_coefficient(t, t0), peer_phi(f_ck, cement, rh, h0, t0, t))
        ours_cs, theirs_cs = model.shrinkage(t, t0), peer_shrinkage(f_ck, cement, rh, h0, t0, t)
        # Magnitudes: the peer's sign convention is its own.
        d_cs = relative(abs(ours_cs), abs(theirs_cs))
        case = (f_ck, cement, rh, h0, t0, t)
        worst_phi = max(worst_phi, (d_phi, case), key=lambda w: w[0])
        worst_cs = max(worst_cs, (d_cs, case), key=lambda w: w[0])
    print(f"creep coefficient: largest relative difference {worst_phi[0]:.2e} at (f_ck, cement, RH, h0, t0, t) = {worst_phi[1]}")
    print(f"total shrinkage:   largest relative difference {worst_cs[0]:.2e} at (f_ck, cement, RH, h0, ts, t) = {worst_cs[1]}")


if __name__ == "__main__":
    main()
