"""Section checks of a concrete beam to EN 1992-1-1.

A 300 x 500 reinforced beam is checked for shear (cl. 6.2): the resistance without
links, then the links the design shear needs and the strut angle chosen. A pretensioned
300 x 600 beam is then checked in service (principal tension at the centroid, the
simplified fatigue caps, the tensile stress in the cover zone of its tendons) and at
the ultimate state (brittle failure, pivot 3).
"""

import korval as k

c30 = k.ConcreteMaterial.eurocode(30.0)
b500 = k.SteelMaterial.eurocode(500.0)
strand = k.StrandMaterial.eurocode(1640.0, 1860.0)

# --- A reinforced beam in shear: 3 phi 20 at 50 mm, so d = 450 and z = 405.
beam = k.ConcreteSection([(0.0, 0.0), (300.0, 0.0), (300.0, 500.0), (0.0, 500.0)], c30)
beam.add_bar_array_dia([(50.0, 50.0), (150.0, 50.0), (250.0, 50.0)], 20.0, b500)

v_ed = 300e3  # N
bare = beam.shear(v_ed)
print(f"V_Rd,c = {bare.v_rd_c / 1e3:.1f} kN for V_Ed = {v_ed / 1e3:.0f} kN: links required = {bare.links_required}")
print(f"  cot theta = {bare.cot_theta}, A_sw/s required {bare.asw_s_req:.3f} mm2/mm "
      f"(minimum {bare.asw_s_min:.3f})")
# Two-legged phi 10 links at 200 mm, near the support where the moment is small.
links = beam.shear(v_ed, asw_s=2 * 78.54 / 200.0, m_ed=10e6)
print(f"  with phi 10 / 200: V_Rd,s = {links.v_rd_s / 1e3:.1f} kN, V_Rd,max = {links.v_rd_max / 1e3:.1f} kN, "
      f"chord {links.f_td / 1e3:.0f} of {links.chord_capacity / 1e3:.0f} kN, ok = {links.ok}")
print(f"  the same strut limit by the formula: {k.v_rd_max(1.0, 300.0, 405.0, 0.528, 20.0, 2.5) / 1e3:.1f} kN")

# --- A pretensioned beam: two tendons of 700 mm2 at 100 mm, tensioned to 1100 MPa.
psc = k.ConcreteSection([(0.0, 0.0), (300.0, 0.0), (300.0, 600.0), (0.0, 600.0)], c30)
psc.add_bar_array_dia([(50.0, 40.0), (250.0, 40.0)], 12.0, b500)
psc.add_tendon_array([(100.0, 100.0), (200.0, 100.0)], 700.0, strand)
state = k.PrestressState.uniform(2, 1100.0, 1.0)
long_term = k.Reconciliation.return_to_zero("identique")

principal = psc.principal_tensile_prestressed(250e3, state)
print(f"principal tension: sigma_1 = {principal.sigma_1:.3f} MPa against {principal.sigma_1_limit:.3f}, "
      f"ok = {principal.ok}")

# Service moment 120 kNm, sagging (compression at the top: m_x = integral sigma y < 0).
service = (0.0, -120e6, 0.0)
fatigue = psc.fatigue(*service, prestress=state, direction="tous", reconciliation=long_term, phi=2.0)
print(f"fatigue: tendons {fatigue.sigma_p:.0f} / {fatigue.sigma_p_limit:.0f} MPa, concrete "
      f"{fatigue.sigma_c:.2f} / {fatigue.sigma_c_limit:.1f} MPa, tension {fatigue.sigma_ct:.2f} / "
      f"{fatigue.sigma_ct_limit:.2f} MPa, ok = {fatigue.ok}")
cover = psc.cover_zone(*service, state, f_tlim_ze=0.0, f_tlim_hze=1.0, reconciliation=long_term, phi=2.0)
print(f"cover zone: {cover.sigma_t_zone:.2f} MPa near the tendons (limit {cover.f_tlim_ze}), "
      f"{cover.sigma_t_outside:.2f} MPa elsewhere (limit {cover.f_tlim_hze}), ok = {cover.ok}")

brittle = psc.brittle_failure(state)
print(f"brittle failure: M_Rd = {brittle.m_rd / 1e6:.1f} kNm against M_cr = {brittle.m_cr / 1e6:.1f} kNm, "
      f"ok = {brittle.ok} (indicative A_s,min {brittle.a_s_min:.0f} mm2)")
pivot = psc.pivot3(prestress=state)
print(f"pivot 3: centroid strain {pivot.eps_centroid:.5f} against -{pivot.eps_limit}, ok = {pivot.ok}")
