"""Service checks of a reinforced concrete beam under a deck of actions.

A 300 x 600 beam of C30/37 with 4 phi 20 of B500 at 50 mm above the bottom carries a
permanent sagging moment of 100 kNm and a variable one of 50 kNm. The deck combines them
for the characteristic and quasi-permanent combinations (EN 1990 factors set through
overrides, psi_2 = 0.3 applied by hand); each combination is checked for the EN 1992
stress limits and, when cracked, for the crack width against the limit of exposure XC3.
"""

from korval import ConcreteMaterial, ConcreteSection, ExposureClass, SteelMaterial, Sollicitation

concrete = ConcreteMaterial.eurocode(30)
steel = SteelMaterial.eurocode(500)
beam = ConcreteSection([(0.0, 0.0), (300.0, 0.0), (300.0, 600.0), (0.0, 600.0)], concrete)
beam.add_bar_array_dia([(50.0 + i * 200.0 / 3.0, 50.0) for i in range(4)], 20.0, steel)

G_K, Q_K, PSI_2 = -1.0e8, -5.0e7, 0.3  # m_x = integral sigma y, N mm (sagging negative)
deck = Sollicitation("service", section="beam 300 x 600")
deck.add_action("G", m_x=G_K, limit_state="els_char", label="G")
deck.add_action("Q", m_x=Q_K, limit_state="els_char", label="Q")
deck.add_action("G", m_x=G_K, limit_state="els_qp", label="G")
deck.add_action("Q", m_x=PSI_2 * Q_K, limit_state="els_qp", pre_weighted=True, label="psi2.Q")
for limit_state in ("els_char", "els_qp"):
    deck.set_ponderation(limit_state, "G", 1.0, 1.0)

COMBINATION_WORDS = {"els_caracteristique": "characteristic", "els_qp": "quasi_permanent"}
w_max = ExposureClass("XC3").w_max

print(f"{'combination':25s} {'M (kNm)':>8s} {'sigma_c':>8s} {'limit':>6s} {'sigma_s':>8s} {'limit':>6s} "
      f"{'w_k (mm)':>9s}  verdict")
for combo in deck.combine():
    word = COMBINATION_WORDS[combo.limit_state]
    stresses = beam.sls_stress(combo.n, combo.m_x, combo.m_y, word)
    width = beam.crack_width_section(combo.n, combo.m_x, combo.m_y, w_max=w_max)
    ok = stresses.ok and width.ok
    print(f"{word + ' ' + combo.label:25s} {combo.m_x / 1e6:8.1f} {stresses.sigma_c:8.2f} "
          f"{stresses.sigma_c_limit:6.1f} {stresses.sigma_s:8.1f} {stresses.sigma_s_limit:6.1f} "
          f"{width.w_k:9.4f}  {'ok' if ok else 'fails'}")
