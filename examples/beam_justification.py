"""A beam justified under a deck of combinations, then a prestressed beam under a total
prestress action taken from an analysis of the structure.

Units: N, mm, MPa; m_x = integral sigma y (sagging negative here), m_y = integral sigma x."""

import korval as k

C30 = k.ConcreteMaterial.eurocode(30)
B500 = k.SteelMaterial.eurocode(500).with_exposition_xf("XC1")

# 300 x 600, 4 phi 20 at d = 550.
beam = k.ConcreteSection([(0, 0), (300, 0), (300, 600), (0, 600)], C30)
beam.add_bar_array_dia([(50.0 + i * 200.0 / 3, 50.0) for i in range(4)], 20.0, B500)

deck = k.Sollicitation("span", section="B1")  # efforts about the gross centroid ("brut")
deck.add_action("G", m_x=-80e6, limit_state="elu", label="self weight")
deck.add_action("Q", m_x=-60e6, limit_state="elu", label="traffic")
deck.add_action("G", m_x=-80e6, limit_state="els_char", label="self weight")
deck.add_action("Q", m_x=-60e6, limit_state="els_char", label="traffic")

result = beam.justify(deck, crack=True)
print(f"section {result.section}: justified {result.justified}, max ratio {result.max_ratio:.3f}")
for v in result.verdicts:
    print(f"  {v.limit_state:20} {v.label:28} ratio {v.ratio:.3f}  delta_m {v.delta_m / 1e6:8.2f} kNm"
          f"  {'ok' if v.justified else 'NOT JUSTIFIED'} {v.exceeded or ''}")

# The same beam with two bonded strands: the analysis of the continuous girder gives a total
# prestress action; its hyperstatic part is what the tendons in the section do not exert.
strand = k.StrandMaterial.eurocode(1640.0, 1860.0)
prestressed = k.ConcreteSection([(0, 0), (300, 0), (300, 600), (0, 600)], C30)
prestressed.add_bar_array_dia([(50.0 + i * 200.0 / 3, 50.0) for i in range(4)], 20.0, B500)
prestressed.add_tendon(100.0, 120.0, 300.0, strand)
prestressed.add_tendon(200.0, 120.0, 300.0, strand)
state = k.PrestressState.uniform(2, 1000.0, 1.0)

iso = prestressed.prestress_isostatic_action(state)
total = (iso[0], iso[1] + 25e6, iso[2])  # the continuity adds 25 kNm

# The service verdicts take the prestress from the deck's P efforts, not from the state: the
# tendons' action on the concrete is minus their isostatic action (their pull, about the
# origin), here moved to the deck's frame, the gross centroid.
y_g = prestressed.gross_properties()[2]
n_p, m_p = -iso[0], -iso[1]
pre_deck = k.Sollicitation("span", section="B1")
pre_deck.add_action("G", m_x=-80e6, limit_state="elu", label="self weight")
pre_deck.add_action("Q", m_x=-60e6, limit_state="elu", label="traffic")
pre_deck.add_action("G", m_x=-80e6, limit_state="els_char", label="self weight")
pre_deck.add_action("P", n=n_p, m_x=m_p - n_p * y_g, limit_state="els_char", label="tendons")
pre_deck.add_action("Q", m_x=-60e6, limit_state="els_char", label="traffic")
result, decomposition = prestressed.justify_total_prestress(pre_deck, state, total)
print("hyperstatic action (n, m_x, m_y):", tuple(round(c) for c in decomposition.hyperstatic))
for v in result.verdicts:
    print(f"  {v.limit_state:20} {v.label:40} ratio {v.ratio:.3f}  {'ok' if v.justified else 'NOT JUSTIFIED'}")
