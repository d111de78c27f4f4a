"""A first look at korval: standard shapes, booleans and measures."""

import korval
from korval import Geometry, KorvalError, Material, library

print(f"korval {korval.__version__}")

shapes = {
    "rectangle 300 x 150": library.rectangular_section(300.0, 150.0),
    "I 300 x 150, r = 15": library.i_section(300.0, 150.0, 10.7, 7.1, 15.0, 8),
    "CHS 168.3 x 8": library.circular_hollow_section(168.3, 8.0, 64),
    "angle 100 x 75 x 8": library.angle_section(100.0, 75.0, 8.0, 10.0, 5.0, 6),
}
for name, shape in shapes.items():
    xmin, ymin, xmax, ymax = shape.bounds
    print(f"{name:22s} area {shape.area:9.1f} mm2  perimeter {shape.perimeter:7.1f} mm  "
          f"bounds ({xmin:.1f}, {ymin:.1f}) - ({xmax:.1f}, {ymax:.1f})")

# Regions combine with boolean operators and move with affine transforms.
plate = library.rectangular_section(20.0, 200.0).align_to(shapes["I 300 x 150, r = 15"], "top")
built_up = shapes["I 300 x 150, r = 15"] | plate
print(f"I with a cover plate: area {built_up.area:.1f} mm2, bounds {built_up.bounds}")

steel = Material("S355", 210000.0, 0.3, 355.0, 7.85e-6)
print(repr(steel), f"G = {steel.shear_modulus:.0f} MPa")

try:
    Geometry([[(0.0, 0.0), (1.0, 0.0)]])
except KorvalError as error:
    print("refused:", error)

# Finite-element warping analysis and stresses.
solved = korval.Section(shapes["I 300 x 150, r = 15"], steel).analyze(5.0)
warping = solved.warping()
print(f"{solved.n_elements} elements: J = {warping.j:.4g} mm4, Iw = {warping.cw:.4g} mm6, "
      f"shear areas ({warping.a_sx:.0f}, {warping.a_sy:.0f}) mm2")
stress = solved.stress(mxx=50e6, vy=100e3, mzz=1e6)
print(f"max von Mises under Mx 50 kNm, Vy 100 kN, T 1 kNm: {stress['vm'].max():.1f} MPa")

# A composite section: a steel I encased in concrete, later regions winning where
# they overlap; one conforming mesh with a maximum element area per material.
concrete = Material("C30/37", 33000.0, 0.2, 30.0, 2.5e-6)
encasement = library.rectangular_section(400.0, 300.0).align_center()
steel_i = shapes["I 300 x 150, r = 15"].align_center()
composite = korval.CompositeSection(korval.CompoundGeometry(
    [korval.MaterialRegion(encasement, concrete), korval.MaterialRegion(steel_i, steel)]))
print(f"composite: EA = {composite.composite().get_ea():.4g} N, "
      f"first yield about x = {composite.yield_moments().my_xx / 1e6:.1f} kNm")
solved = composite.analyze([100.0, 10.0])
extremes = [(r.material, r.stress.get("zz").min()) for r in solved.stress(mxx=100e6).regions]
print(f"GJ = {solved.warping().gj:.4g} N mm2; least sigma_zz under Mx 100 kNm:",
      ", ".join(f"{name} {value:.1f} MPa" for name, value in extremes))
