"""Stresses along the walls of thin-walled sections, and a member under torsion: an
I-beam under a shear force, and a box girder clamped at one end with a torque at the
other, whose twist, bimoment and warping shear follow Vlasov's theory."""

import math

import numpy as np

from korval import KorvalError, Material, ThinWallSection

steel = Material("S355", 210000.0, 0.3, 355.0, 7.85e-6)
shear_modulus = steel.elastic_modulus / (2.0 * (1.0 + steel.poissons_ratio))

# An I-beam 100 x 200 mm (flange mid-lines 200 apart), all walls 10 mm: flanges from
# their tips to the web, the web from the top flange down.
beam = ThinWallSection(
    [(0.0, 100.0), (50.0, 100.0), (-50.0, 100.0), (0.0, -100.0), (50.0, -100.0), (-50.0, -100.0)],
    [(1, 0, 10.0, 10.0), (2, 0, 10.0, 10.0), (0, 3, 10.0, 10.0), (4, 3, 10.0, 10.0), (5, 3, 10.0, 10.0)],
)
stresses = beam.shear_stress(vy=50e3, n_samples=5)
web = stresses[2]
inertia = 10.0 * 200.0**3 / 12 + 100.0 * 10.0 * 200.0**2 / 2
print("I-beam under Vy = 50 kN, shear stress down the web (MPa):", np.round(web.tau, 2))
print(f"  V Q / (I t) at mid-height by hand: {50e3 * (100 * 10 * 100 + 100 * 10 * 50) / (inertia * 10):.2f}")
print(f"  peak over all walls: {beam.tau_t_max(vy=50e3):.2f} MPa")

# A box girder 200 x 100 mm, walls 10 mm, 3 m long, clamped at x = 0 and twisted by
# 5 kN m at its free end.
box = ThinWallSection(
    [(0.0, 0.0), (200.0, 0.0), (200.0, 100.0), (0.0, 100.0)],
    [(0, 1, 10.0, 10.0), (1, 2, 10.0, 10.0), (2, 3, 10.0, 10.0), (3, 0, 10.0, 10.0)],
)
length, torque = 3000.0, 5e6
section = box.analyze()
member = box.warping(steel, length, torque, left="clamped", right="free", n_samples=7)
print(f"\nbox girder: K = {section.k:.4g} mm4, I_omega = {section.i_omega:.4g} mm6, "
      f"Benscoter k = {member.k:.4f}, a L = {member.a * length:.1f}")
for x, theta, bimoment, t3 in zip(member.x, member.theta, member.bimoment, member.t3):
    print(f"  x = {x:6.0f} mm  twist {math.degrees(theta):.4f} deg  bimoment {bimoment:10.4g} N mm2"
          f"  warping torque {t3 / 1e6:.3f} kN m")
gk = shear_modulus * section.k
free_end = torque / gk * (length - member.k * math.tanh(member.a * length) / member.a)
print(f"  twist at the free end by hand: {math.degrees(free_end):.4f} deg")

# At the clamp the warping torque is largest: its shear flow, parabolic along each
# wall, adds to the Saint-Venant flow of the rest of the torque; at the free end only
# Bredt's flow is left.
at_clamp = box.total_torsion_shear(steel, length, torque, 0, n_member=7, n_wall=3)
at_free_end = box.total_torsion_shear(steel, length, torque, 6, n_member=7, n_wall=3)
bredt = torque * (section.k1 / section.k) / (2 * 200.0 * 100.0 * 10.0)
print("  total torsion shear at mid-wall, at the clamp (MPa):", [round(float(w.tau[1]), 3) for w in at_clamp])
print("  ... at the free end (MPa):", [round(float(w.tau[1]), 3) for w in at_free_end], f"(Bredt {bredt:.3f})")

try:
    box.warping(steel, length, torque, left="free", right="free")
except KorvalError as error:
    print("refused:", error)
