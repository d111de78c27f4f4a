// Stresses and member warping of thin-walled sections: the WallStress and
// WarpingField classes, and the bodies of the ThinWallSection methods that make them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/bind.hpp"
#include "geometry/material.hpp"
#include "thinwall/graph.hpp"
#include "thinwall/shear_stress.hpp"
#include "thinwall/warping.hpp"

namespace korval::py {

KORVAL_RECORD(WallStress, wall_stress_class, false);
KORVAL_RECORD(WarpingField, warping_field_class, false);

// Shear stresses along the walls and their peak, computed without the interpreter
// lock.
Outcome thin_wall_shear_stress(const WallGraph& self, Finite vx, Finite vy, Finite mzz, std::uint64_t n_samples,
                               std::string frame);
Outcome thin_wall_tau_t_max(const WallGraph& self, Finite vx, Finite vy, Finite mzz, std::uint64_t n_samples,
                            std::string frame);

// Non-uniform torsion of a member of the section.
Outcome thin_wall_warping(const WallGraph& self, const Material& material, Positive length, Finite torque,
                          std::string left, std::string right, std::uint64_t n_samples, Finite m_z);

// Shear of non-uniform torsion at one member station: the warping shear alone, or
// with the Saint-Venant flows of the cells.
Outcome thin_wall_secondary_shear(const WallGraph& self, const Material& material, Positive length, Finite torque,
                                  std::uint64_t station, std::string left, std::string right,
                                  std::uint64_t n_member, std::uint64_t n_wall);
Outcome thin_wall_total_torsion_shear(const WallGraph& self, const Material& material, Positive length,
                                      Finite torque, std::uint64_t station, std::string left, std::string right,
                                      std::uint64_t n_member, std::uint64_t n_wall);

}  // namespace korval::py
