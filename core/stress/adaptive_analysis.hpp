// The adaptive analysis of a single-material section: mesh, solve and integrate
// repeatedly with the same maximum element area, each time adding mesh vertices
// where the warping-gradient error estimate is highest, until the torsion
// constant settles.
#pragma once

#include <cstdint>

#include "error.hpp"
#include "section/section.hpp"
#include "section/solved_section.hpp"

namespace korval {

// Up to `max_iters` rounds (0 counts as 1). A round converges when
// |J| target_rel >= |J - J_prev| with the previous J finite, so the first never
// does; then its SolvedSection is returned. Otherwise each element whose error
// indicator reaches half the largest gives its corner centroid as an extra mesh
// vertex for every later round. After the last round its result is returned as it
// stands, settled or not. The first error of meshing, solve or properties is
// returned. The interpreter lock may be released around it.
Result<SolvedSection> analyze_section_adaptive(const Section& section, double initial_mesh_size,
                                               double target_rel, std::uint64_t max_iters);

}  // namespace korval
