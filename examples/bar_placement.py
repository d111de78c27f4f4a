"""Placing the bars of a beam's zones: detailing limits, a bottom zone and a top zone.

A 300 x 500 beam of C30/37 needs 1400 mm2 at the bottom and its minimum at the top. The
bottom zone may use two layers; the placed bars join the section, which then gives its
ultimate bending moment.
"""

from korval import (ConcreteMaterial, ConcreteSection, DiameterCatalogue, Disposition, KorvalError, LitsSpec,
                    MemberKind, SteelMaterial, ZoneSpec)

concrete = ConcreteMaterial.eurocode(30.0)
steel = SteelMaterial.eurocode(500.0)
beam = ConcreteSection([(0.0, 0.0), (300.0, 0.0), (300.0, 500.0), (0.0, 500.0)], concrete)
member = MemberKind.beam(300.0, 450.0)  # tension-zone width and effective depth

as_min, as_max = beam.detailing_area_limits(member, steel)
print(f"EN 1992 9.2.1.1: As,min = {as_min:.1f} mm2, As,max = {as_max:.0f} mm2")

bottom = ZoneSpec(Disposition.Bottom, DiameterCatalogue([12, 16, 20]), steel, member, lits=LitsSpec(2))
top = ZoneSpec(Disposition.Top, DiameterCatalogue.standard(), steel, member)

# place_zone only proposes a layout; place_into also adds the bars to the section.
for name, zone, required in (("bottom", bottom, 1400.0), ("top", top, 0.0)):
    result = beam.place_into(zone, required)
    print(f"{name}: {result.diameter:.0f} mm bars, {result.area_placed:.0f} of {result.area_required:.0f} mm2, "
          f"limited by {result.governing!r}")
    for layer in result.layers:
        coordinates = ", ".join(f"({x:.1f}, {y:.1f})" for x, y in layer.positions)
        print(f"  layer {layer.layer_index}: {layer.n_bars} at pitch {layer.pitch:.1f}: {coordinates}")

print(f"{beam.n_bars} bars, {beam.steel_area:.0f} mm2; M_Rd = {beam.ultimate_bending().m_rd / 1e6:.1f} kNm")

try:
    beam.place_zone(bottom, 7000.0)
except KorvalError as error:
    print("refused:", error)
