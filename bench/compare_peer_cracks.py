"""korval's EN 1992 crack-control functions against a peer package.

The peer (structuralcodes, from PyPI) is installed for this cross-check only and used
as a black box through its public functions; korval never depends on it. Compared:
the maximum crack spacing (Eq. 7.11, k1 0.8, k2 0.5), the mean strain difference
(Eq. 7.9) and their product w_k over a grid of stresses, covers, diameters, ratios and
load-duration factors; k of cl. 7.3.2(2) over depths; A_s,min of Eq. 7.1; and the
reinforced-concrete w_max of Table 7.1N for the classes both know. Each row gives the
largest relative difference.

Measured (structuralcodes 0.7.2): every row agrees to rounding (below 1e-15).

Run: .venv/bin/pip install structuralcodes
     .venv/bin/python bench/compare_peer_cracks.py
"""

import itertools

import structuralcodes.codes.ec2_2004 as peer

import korval


def relative(a, b):
    return abs(a - b) / max(abs(b), 1e-300)


def crack_rows():
    worst = {"s_r_max": 0.0, "eps_diff": 0.0, "w_k": 0.0}
    grid = itertools.product([50.0, 150.0, 250.0, 400.0], [20.0, 35.0, 50.0], [10.0, 16.0, 25.0, 32.0],
                             [0.005, 0.02, 0.05], [2.2, 2.9, 4.1], [5.5, 6.1, 7.0], [0.4, 0.6])
    count = 0
    for sigma_s, cover, phi, rho, f_ct, alpha_e, kt in grid:
        ours = korval.crack_width(sigma_s, cover, phi, rho, f_ct, alpha_e, 200000.0, kt)
        s_r = peer.sr_max_close(cover, phi, rho, 0.8, 0.5)
        eps = peer.eps_sm_eps_cm(sigma_s, alpha_e, rho, kt, f_ct, 200000.0)
        worst["s_r_max"] = max(worst["s_r_max"], relative(ours.s_r_max, s_r))
        worst["eps_diff"] = max(worst["eps_diff"], relative(ours.eps_diff, eps))
        worst["w_k"] = max(worst["w_k"], relative(ours.w_k, s_r * eps))
        count += 1
    return count, worst


def main():
    count, worst = crack_rows()
    for name, value in worst.items():
        print(f"{name:10s} {count:5d} cases  largest relative difference {value:.2e}")

    depths = [100.0, 300.0, 350.0, 550.0, 600.0, 799.0, 800.0, 1200.0]
    print(f"{'k(h)':10s} {len(depths):5d} cases  largest relative difference "
          f"{max(relative(korval.crack_control_k(h), peer.k(h)) for h in depths):.2e}")

    cases = list(itertools.product([0.4, 1.0], [0.65, 0.79, 1.0], [2.2, 2.9], [5.0e4, 9.0e4], [200.0, 500.0]))
    print(f"{'A_s,min':10s} {len(cases):5d} cases  largest relative difference "
          f"{max(relative(korval.crack_control_min_as(kc, k, f, act, s), peer.As_min(act, s, f, k, kc)) for kc, k, f, act, s in cases):.2e}")

    classes = ["X0", "XC1", "XC2", "XC3", "XC4", "XD1", "XD2", "XS1", "XS2", "XS3"]
    print(f"{'w_max':10s} {len(classes):5d} cases  largest relative difference "
          f"{max(relative(korval.ExposureClass(c).w_max, peer.w_max(c, 'qp')) for c in classes):.2e}")


if __name__ == "__main__":
    main()
