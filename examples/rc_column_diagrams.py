"""An RC column: its N-M interaction diagram, a biaxial check and its moment-curvature curve.

400 x 600 column of C30 with 4 + 4 confined 25 mm B500 bars, centred at the origin.
Forces in N (tension positive), moments in N mm.
"""

import math

from korval import ConcreteMaterial, ConcreteSection, SteelMaterial

column = ConcreteSection([(-200, -300), (200, -300), (200, 300), (-200, 300)], ConcreteMaterial.eurocode(30))
b500 = SteelMaterial.eurocode(500)
column.add_bar_array_dia([(x, -250) for x in (-150, -50, 50, 150)], 25, b500, confined=True)
column.add_bar_array_dia([(x, 250) for x in (-150, -50, 50, 150)], 25, b500, confined=True)

# Bending about x (neutral axis parallel to x, compression on top).
nm = column.moment_interaction(theta=0.0, n_points=40)
print(f"N-M diagram: {len(nm.n)} points, N from {nm.n[0] / 1e3:.0f} to {nm.n[-1] / 1e3:.0f} kN, "
      f"largest M {max(nm.m) / 1e6:.0f} kNm")
for n, m in ((-2.0e6, 5.0e8), (-4.0e6, 6.0e8), (0.0, 4.0e8)):
    verdict = "inside" if nm.point_in_diagram(n, m) else "outside"
    print(f"  N {n / 1e3:6.0f} kN, M {m / 1e6:4.0f} kNm: capacity {nm.capacity(n) / 1e6:4.0f} kNm, "
          f"utilization {nm.utilization(n, m):.2f} ({verdict})")

# The same column with every bar held within its usable strain.
bounded = column.bounded_strain_interaction(theta=0.0)
print(f"bounded-strain diagram: {len(bounded.n)} points, capacity at N = -2 MN "
      f"{bounded.capacity(-2.0e6) / 1e6:.0f} kNm")

# Biaxial bending at N = -2 MN: a moment pair measured along its ray and with m_x held.
biaxial = column.biaxial(-2.0e6, n_points=48)
m_x, m_y = -4.0e8, 1.5e8
print(f"biaxial at N = -2000 kN: {len(biaxial.m_x)} vertices; (m_x, m_y) = ({m_x / 1e6:.0f}, {m_y / 1e6:.0f}) kNm "
      f"utilization {biaxial.utilization(m_x, m_y):.2f}, with m_x held {biaxial.utilization_fixed(m_x, m_y, 'mx'):.2f}")

# Moment-curvature at N = -1 MN, with its cracking and first-yield markers.
curve = column.moment_curvature(theta=0.0, n=-1.0e6, steps=40)
kappa_cr, m_cr = curve.cracking
kappa_y, m_yield = curve.first_yield
print(f"moment-curvature at N = -1000 kN: cracking {m_cr / 1e6:.0f} kNm at {kappa_cr:.2e} 1/mm, "
      f"first yield {m_yield / 1e6:.0f} kNm at {kappa_y:.2e} 1/mm, "
      f"ultimate {curve.moment_ult / 1e6:.0f} kNm at {curve.kappa_ult:.2e} 1/mm")
print(f"  ductility kappa_ult / kappa_y = {curve.kappa_ult / kappa_y:.1f}; "
      f"M at half the ultimate curvature {curve.moment_at(curve.kappa_ult / 2) / 1e6:.0f} kNm")
assert math.isclose(curve.moment[-1], curve.moment_ult, rel_tol=1e-6)
