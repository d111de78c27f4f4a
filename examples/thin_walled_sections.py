"""Thin-walled sections by their mid-line: a channel, a two-cell box girder and an angle
drawn as a contour, with the torsion split, shear centre and warping constant."""

from korval import KorvalError, ThinWallSection

# A channel 100 x 200 mm: flanges 12 mm, web 8 mm; nodes on the mid-line, walls as
# (start node, end node, thickness at the start, thickness at the end).
channel = ThinWallSection(
    [(100.0, 100.0), (0.0, 100.0), (0.0, -100.0), (100.0, -100.0)],
    [(0, 1, 12.0, 12.0), (1, 2, 8.0, 8.0), (2, 3, 12.0, 12.0)],
)
r = channel.analyze()
e = 3 * 100.0**2 * 12.0 / (6 * 100.0 * 12.0 + 200.0 * 8.0)
print(f"channel: J = {r.k:.0f} mm4 (all open walls), I_omega = {r.i_omega:.4g} mm6")
print(f"  shear centre {r.shear_centre[0]:.2f} mm from the centroid; {e:.2f} mm beyond the web by hand")
print(f"  shear areas A_sx = {r.a_red[0]:.0f}, A_sy = {r.a_red[1]:.0f} mm2")

# A two-cell box girder 200 x 100 mm with a middle web, walls 10 mm: the cells carry
# almost all of the torque.
girder = ThinWallSection(
    [(0, 0), (100, 0), (200, 0), (200, 100), (100, 100), (0, 100)],
    [(0, 1, 10, 10), (1, 2, 10, 10), (2, 3, 10, 10), (3, 4, 10, 10), (4, 5, 10, 10), (5, 0, 10, 10),
     (1, 4, 10, 10)],
)
r = girder.analyze()
print(f"two-cell girder: J = {r.k:.4g} mm4, of which the cells {r.k1:.4g} ({100 * r.k1 / r.k:.1f} %)")
print("  unit-torque flows per wall (1/mm2):", ", ".join(f"{q:.3g}" for q in r.phi))

# An L-angle drawn as its outline, each leg one quadrilateral of outline points.
outline = [(0, 0), (100, 0), (100, 10), (10, 10), (10, 100), (0, 100)]
angle = ThinWallSection.from_contour(outline, [(0, 1, 2, 3), (3, 4, 5, 0)])
print("angle mid-line nodes:", angle.nodes)
print(f"  J = {angle.analyze().k:.0f} mm4")

try:
    ThinWallSection([(0, 0), (100, 0), (50, 50)], [(0, 1, 10, 10)])
except KorvalError as error:
    print("refused:", error)
