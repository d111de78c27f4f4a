"""Reinforcement zones of a column sized under the combinations of an action deck."""

from korval import ConcreteMaterial, ConcreteSection, SizingOptions, SteelMaterial, Sollicitation

# A 400 x 400 column of C35, centred on the origin so that the deck's moments are
# taken about its centroid; 4 bars of 16 mm along each face, cover to axis 50 mm.
concrete = ConcreteMaterial.eurocode(35.0)
steel = SteelMaterial.eurocode(500.0)
column = ConcreteSection([(-200.0, -200.0), (200.0, -200.0), (200.0, 200.0), (-200.0, 200.0)], concrete)
along = [-150.0, -50.0, 50.0, 150.0]
column.add_bar_array_dia([(x, -150.0) for x in along], 16.0, steel)   # bars 0-3
column.add_bar_array_dia([(x, 150.0) for x in along], 16.0, steel)    # bars 4-7
column.add_bar_array_dia([(-150.0, y) for y in along[1:3]], 16.0, steel)  # bars 8-9
column.add_bar_array_dia([(150.0, y) for y in along[1:3]], 16.0, steel)   # bars 10-11
column.add_zone_band("bottom", "y", -1e9, -149.0)
column.add_zone_band("top", "y", 149.0, 1e9)
column.add_zone("left", [8, 9])
column.add_zone("right", [10, 11])

# Permanent load, a variable axial load with its bending about x, and wind about y.
deck = Sollicitation("column head")
deck.add_action("G", n=-8.0e5, m_x=6.0e7, label="G")
deck.add_action("Q", n=-3.0e5, m_x=1.2e8, label="Q")
deck.add_action("Q", m_y=1.5e8, label="W")
targets = deck.sizing_targets()
print(f"{len(targets)} combinations:", ", ".join(t.name for t in targets))

options = SizingOptions.eurocode(column)
print(f"strain band {options.eps_min:.4f} .. {options.eps_max:.4f}")
result = column.size_reinforcement_zones(targets, options)
for name, area in result.per_zone:
    print(f"  {name:6s} {area:8.1f} mm2")
print(f"total {result.total:.1f} mm2 after {result.iterations} iterations")

# A crack-control floor raises every zone to at least that area in the report.
floored = column.size_reinforcement_zones(targets, options.with_crack_control_min(400.0))
print("with a 400 mm2 floor:", ", ".join(f"{name} {area:.0f}" for name, area in floored.per_zone))
