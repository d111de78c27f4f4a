"""Prestress losses of a post-tensioned beam: from transfer to fifty years."""

from korval import (
    ConcreteMaterial,
    ConcreteSection,
    PrestressState,
    SteelMaterial,
    StrandMaterial,
    TimeDependent,
    library,
)

# A 400 x 900 beam of C35 with two bonded cables of 1800 mm^2 in 90 mm ducts, 150 mm
# above the soffit, and four 20 mm bars.
concrete = ConcreteMaterial.eurocode(35.0)
outline = library.rectangular_section(900.0, 400.0).contours()[0][0]
beam = ConcreteSection(outline, concrete)
beam.add_bar_array_dia([(50.0, 50.0), (150.0, 50.0), (250.0, 50.0), (350.0, 50.0)], 20.0,
                       SteelMaterial.eurocode(500.0))
strand = StrandMaterial.eurocode(1640.0, 1860.0)
beam.add_tendon_array([(120.0, 150.0), (280.0, 150.0)], 1800.0, strand, duct_dia=90.0)

# The cables after anchorage and friction, bonded once grouted (rho = 1).
transfer = PrestressState.uniform(2, 1300.0, 1.0)

# Drying from 7 days in 60 % humidity; the cables are stressed at 28 days.
area, _, _, _, _, _ = beam.gross_properties()
perimeter = 2.0 * (400.0 + 900.0)
model = TimeDependent.from_area_perimeter(35.0, 60.0, area, perimeter)
print(f"notional size h0 = {model.h0:.0f} mm, phi(50 years) = {model.creep_coefficient(18250.0, 28.0):.3f}, "
      f"eps_cs = {model.shrinkage(18250.0, 7.0) * 1e3:.3f} per mille")

# The quasi-permanent moment at midspan, 450 kN m sagging: m_x = integral of sigma y,
# so a moment compressing the top fibre is negative.
sustained = (0.0, -4.5e8, 0.0)

losses = beam.prestress_losses(transfer, model, 18250.0, sustained=sustained)
print(f"losses of the governing cable at 50 years (MPa): creep {losses.creep:.1f}, "
      f"shrinkage {losses.shrinkage:.1f}, relaxation {losses.relaxation:.1f}, total {losses.total:.1f}")
print(f"elastic shortening, two cables stressed in turn: {losses.elastic_shortening_for('post', 2):.1f} MPa; "
      f"jacking to service: {losses.total_with_elastic_shortening('post', 2):.1f} MPa")

for age, state in beam.phase_sequence(transfer, model, [28.0, 100.0, 365.0, 3650.0, 18250.0],
                                      sustained=sustained):
    print(f"  day {age:7.0f}: cable tension {state.tension(0):7.1f} MPa")

# Service stresses at 50 years under the sustained moment, with the long-term modulus.
service = beam.after_losses(transfer, model, 18250.0, sustained=sustained)
phi = model.creep_coefficient(18250.0, 28.0)
stress = beam.elastic_uncracked_stress(0.0, -4.5e8, 0.0, prestress=service, phi=phi)
print(f"long-term concrete stresses under the sustained moment: {stress.concrete_stress_min:.2f} to "
      f"{stress.concrete_stress_max:.2f} MPa")
