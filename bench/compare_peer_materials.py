"""korval's EN 1992 material values and laws against a peer package.

The peer (structuralcodes, from PyPI) is installed for this cross-check only and used
as a black box through its public functions; korval never depends on it. For grades
12 to 90 MPa: the Table 3.1 values (f_cm, f_ctm, E_cm, eps_c1, eps_cu1, eps_c2,
eps_cu2, n, eps_c3, eps_cu3), beta_cc and the aged modulus; then the parabola-
rectangle, Sargin and bilinear laws sampled from the ultimate strain to zero (the
peer's laws may stop at the ultimate strain, korval's continue past it, so only the
common range is compared). Each row gives the largest relative difference.

Measured (structuralcodes 0.7.2): every value and law agrees to rounding except
eps_cu1 at f_ck = 50, where the peer gives 3.4912 per mille (the high-strength formula
2.8 + 27 ((98 - f_cm) / 100)^4) and korval 3.5 per mille: korval keeps the
normal-strength values up to and including 50, as the C50/60 column of Table 3.1
lists them and as it does for eps_cu2, where the peer also gives 3.5.

Run: .venv/bin/pip install structuralcodes
     .venv/bin/python bench/compare_peer_materials.py
"""

import structuralcodes.codes.ec2_2004 as peer
from structuralcodes.materials import constitutive_laws as peer_laws

import korval

GRADES = [12, 16, 20, 25, 30, 35, 40, 45, 50, 55, 60, 70, 80, 90]
AGES = [1.0, 3.0, 7.0, 28.0, 90.0, 365.0]


def relative(a, b):
    scale = max(abs(a), abs(b), 1e-300)
    return abs(a - b) / scale


def table_values():
    rows = {}
    for f_ck in GRADES:
        ours = korval.ConcreteMaterial.eurocode(f_ck)
        f_cm = peer.fcm(f_ck)
        theirs = {
            "f_cm": f_cm,
            "f_ctm": peer.fctm(f_ck),
            "e_cm": peer.Ecm(f_cm),
            "eps_c1": peer.eps_c1(f_cm),
            "eps_cu1": peer.eps_cu1(f_ck),
            "eps_c2": peer.eps_c2(f_ck),
            "eps_cu2": peer.eps_cu2(f_ck),
            "n": peer.n_parabolic_rectangular(f_ck),
            "eps_c3": peer.eps_c3(f_ck),
            "eps_cu3": peer.eps_cu3(f_ck),
            "f_cd": peer.fcd(f_ck, 1.0, 1.5),
        }
        for name, value in theirs.items():
            # The peer may report strains in per mille or with a sign: compare magnitudes,
            # rescaled to korval's dimensionless strains.
            mine = getattr(ours, name)
            value = abs(value)
            if name.startswith("eps") and value > 0.1:
                value /= 1000.0
            rows.setdefault(name, []).append((f_ck, relative(mine, value)))
    return rows


def ageing():
    rows = {"beta_cc": [], "aged_modulus": []}
    concrete = korval.ConcreteMaterial.eurocode(30)
    for s in (0.2, 0.25, 0.38):
        for t in AGES:
            beta = float(peer.beta_cc(t, s))
            rows["beta_cc"].append(((s, t), relative(korval.ConcreteMaterial.beta_cc(s, t), beta)))
            theirs = float(peer.Ecm_time(38.0, beta * 38.0, peer.Ecm(38.0)))
            rows["aged_modulus"].append(((s, t), relative(concrete.aged_modulus(s, t), theirs)))
    return rows


def law_values():
    rows = {"parabola": [], "sargin": [], "bilinear": []}
    for f_ck in GRADES:
        ours = korval.ConcreteMaterial.eurocode(f_ck)
        laws = {
            "parabola": (korval.ConcreteMaterial.eurocode(f_ck, law="parabola"),
                         peer_laws.ParabolaRectangle(ours.f_cd, -ours.eps_c2, -ours.eps_cu2, ours.n), ours.eps_cu2),
            "sargin": (korval.ConcreteMaterial.eurocode(f_ck, law="sargin"),
                       peer_laws.Sargin(ours.f_cd, -ours.eps_c1, -ours.eps_cu1, ours.k_sargin), ours.eps_cu1),
            "bilinear": (korval.ConcreteMaterial.eurocode(f_ck, law="bilinear"),
                         peer_laws.BilinearCompression(ours.f_cd, -ours.eps_c3, -ours.eps_cu3), ours.eps_cu3),
        }
        for name, (mine, theirs, limit) in laws.items():
            worst = 0.0
            for i in range(1, 401):
                eps = -limit * i / 400
                a = mine.stress(eps)
                b = float(theirs.get_stress(eps))
                worst = max(worst, abs(a - b) / ours.f_cd)
            rows[name].append((f_ck, worst))
    return rows


def report(title, rows):
    print(title)
    for name, entries in rows.items():
        worst_at, worst = max(entries, key=lambda entry: entry[1])
        print(f"  {name:14s} largest relative difference {worst:9.2e} (at {worst_at})")


if __name__ == "__main__":
    report("EN 1992-1-1 Table 3.1", table_values())
    report("Strength development and aged modulus", ageing())
    report("Laws, stress difference over f_cd from the ultimate strain to 0", law_values())
